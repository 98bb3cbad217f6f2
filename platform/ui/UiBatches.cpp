#include "platform/ui/UiBatches.h"

#include <algorithm>

namespace dw::ui {

PixelBox PixelBox::Union(const PixelBox& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

namespace {

struct Open {
    UiBatch batch;
    PixelBox covers;  // what all its commands reach so far
};

// Whether `draw` can go on in `open` without any pixel changing; if so, `open` takes it.
bool TryJoin(Open& open, const UiDraw& draw) {
    if (draw.texture != open.batch.texture || draw.quads != open.batch.quads || draw.plain != open.batch.plain) return false;
    if (draw.firstIndex != open.batch.firstIndex + open.batch.indexCount) return false;
    const bool needsScissor = !draw.scissor.Contains(draw.covers);
    std::optional<PixelBox> scissor = open.batch.scissor;
    if (needsScissor) {
        if (scissor && *scissor != draw.scissor) return false;
        // The batch so far must fit inside the scissor it would now be drawn with.
        if (!scissor && !draw.scissor.Contains(open.covers)) return false;
        scissor = draw.scissor;
    } else if (scissor && !scissor->Contains(draw.covers)) {
        return false;
    }
    open.batch.scissor = scissor;
    open.batch.indexCount += draw.indexCount;
    open.covers = open.covers.Union(draw.covers);
    return true;
}

}  // namespace

std::vector<UiBatch> PlanUiBatches(const std::vector<UiDraw>& draws) {
    std::vector<UiBatch> batches;
    std::optional<Open> open;
    for (const UiDraw& draw : draws) {
        if (draw.indexCount == 0 || draw.scissor.IsEmpty()) continue;
        if (open && TryJoin(*open, draw)) continue;
        if (open) batches.push_back(open->batch);
        const bool needsScissor = !draw.scissor.Contains(draw.covers);
        open = Open{{draw.texture, needsScissor ? std::optional(draw.scissor) : std::nullopt, draw.firstIndex, draw.indexCount,
                     draw.quads, draw.plain},
                    draw.covers};
    }
    if (open) batches.push_back(open->batch);
    return batches;
}

}  // namespace dw::ui
