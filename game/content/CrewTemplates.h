#pragma once

#include "platform/observable/Event.h"

#include <memory>

namespace dw {

class DataManager;
class GameObject;
class PublishingService;
class TemplateRegistry;
struct CrewTuning;
struct FighterTuning;

// What the crew templates connect to in the running game. Anything left empty stays
// unconnected (tests build them on their own).
struct CrewContext {
    std::shared_ptr<DataManager> dataManager;          // hired crew, crew places, the gold counter
    PublishingService* publishing = nullptr;           // the interstitial after each hire
    std::shared_ptr<GameEvent<>> crewGenerateEvent;    // raised by every offer when its member is made
    std::shared_ptr<GameEvent<>> battleStartedEvent;   // the platform pauses and sends its offers off
    std::shared_ptr<GameEvent<>> battleEndEvent;       // the platform calls its offers back and resumes
    std::shared_ptr<const FighterTuning> fighter;      // the member's weapon, attack, health and death; none: no fighter
    std::shared_ptr<GameEvent<GameObject*>> hitEvent;  // raised by the member's landed blows, with the struck object
};

// The hiring platform "CrewHR", its offers "CrewHRItem" (a stack item of that type, with its
// price row), and the hired crew member "BotCrew".
void RegisterCrewTemplates(TemplateRegistry& registry, const CrewTuning& tuning, const CrewContext& context = {});

// Lets the world builder start what it builds from "CrewHR" and "BotCrew" records.
void RegisterCrewInitializers(DataManager& dataManager);

}  // namespace dw
