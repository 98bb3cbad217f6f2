#pragma once

namespace dw {

class TemplateRegistry;

// The item templates, one per item type ("Gold", ...).
void RegisterItemTemplates(TemplateRegistry& registry);

}  // namespace dw
