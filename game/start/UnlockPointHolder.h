/*
 * Gives each designer-made unlock point a fixed name and, through All(), lets a reset walk them as
 * one list.
 */
#pragma once

#include "game/start/UnlockPointObject.h"

#include <array>
#include <filesystem>

namespace dw {

// The eleven unlock point definitions the tutorial offers, from data/unlock_points.json.
struct UnlockPointHolder {
    static constexpr const char* FileName = "unlock_points.json";

    UnlockPointObject battleTrigger;
    UnlockPointObject fishFactory;
    UnlockPointObject secondFishFactory;
    UnlockPointObject woodFactory;
    UnlockPointObject secondWoodFactory;
    UnlockPointObject metalFactory;
    UnlockPointObject secondMetalFactory;
    UnlockPointObject hr;
    UnlockPointObject weaponGenerator;
    UnlockPointObject store;
    UnlockPointObject secondStore;

    // The pointers lead into this very holder, so they are good only while it lives. A new
    // definition must be added here too, or the reset passes it by.
    std::array<UnlockPointObject*, 11> All() {
        return {&battleTrigger, &fishFactory, &secondFishFactory, &woodFactory, &secondWoodFactory, &metalFactory,
                &secondMetalFactory, &hr, &weaponGenerator, &store, &secondStore};
    }
    // Writes through the shared records, so points already on offer go back to nothing paid as
    // well.
    void SetPointsToDefault() {
        for (UnlockPointObject* point : All()) point->SetBackToDefault();
    }

    // Reads the definitions; slots are checked against slotCount. Throws DataError.
    static UnlockPointHolder Load(const std::filesystem::path& dataDirectory, int slotCount);
};

}  // namespace dw
