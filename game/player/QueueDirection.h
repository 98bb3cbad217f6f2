#pragma once

namespace dw {

// The axis along which whole layers of a grid follow each other.
enum class QueueDirection { Y = 0, X = 1, Z = 2 };

}  // namespace dw
