#pragma once

namespace dw {

class TemplateRegistry;

// The unlock particle ("UnlockParticle"): a burst of gold sparks over a new station.
void RegisterFeedbackTemplates(TemplateRegistry& registry);

}  // namespace dw
