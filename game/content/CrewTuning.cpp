/*
 * Reads the crew's designer values from the data file into a CrewTuning, checking ranges as it
 * goes. The result is a local that is returned only after the last field is read, so a failed
 * check leaves the caller with no half-filled tuning.
 */
#include "game/content/CrewTuning.h"

#include "game/content/StackLayout.h"
#include "game/start/SaveLimits.h"
#include "platform/json/DataFile.h"

#include <string>

namespace dw {

CrewTuning CrewTuning::Load(const std::filesystem::path& dataDirectory, int crewPlaces) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    CrewTuning tuning;

    const DataNode hire = file.Object("hire");
    // A price of 0 would be sent away unpaid by the platform without a hire, so every member costs a coin.
    tuning.hire.crewPriceList = hire.IntArray("crewPriceList", 1, MaxPrice);
    // An offer made while n members are hired costs entry n. With 3 places the offers use entries
    // 0, 1 and 2, so 3 prices are needed; a list of 2 would leave the last place without a price.
    // Extra prices are accepted.
    if (static_cast<int>(tuning.hire.crewPriceList.size()) < crewPlaces) {
        hire.Fail("crewPriceList", "has " + std::to_string(tuning.hire.crewPriceList.size()) +
                                       " prices, but the raft has " + std::to_string(crewPlaces) +
                                       " crew places (raft.json crewPlaces); give one price per place");
    }
    tuning.hire.itemDeliveryDelay = hire.Float("itemDeliveryDelay", 0.01f, 600.0f);
    tuning.hire.spawnInterval = hire.Float("spawnInterval", 0.0f, 600.0f);
    tuning.hire.queue = ReadStackLayout(hire.Object("queue"), 10);
    tuning.hire.offerGold = ReadStackLayout(hire.Object("offerGold"), 100000);
    tuning.hire.spawnPoint = hire.Vec3("spawnPoint");
    tuning.hire.leavePoint = hire.Vec3("leavePoint");
    // Colour parts are held to 0..1; the two points above are given no range.
    tuning.hire.crewColor = hire.Vec3("crewColor", 0.0f, 1.0f);

    const DataNode bot = file.Object("bot");
    tuning.bot.movementSpeed = bot.Float("movementSpeed", 0.01f, 100.0f);
    tuning.bot.rotateSpeed = bot.Float("rotateSpeed", 0.0f, 1000.0f);
    const DataNode body = bot.Object("body");
    tuning.bot.bodyMass = body.Float("mass", 0.01f, 1000.0f);
    tuning.bot.bodyDamping = body.Float("linearDamping", 0.0f, 100.0f);
    tuning.bot.bodyRadius = body.Float("radius", 0.05f, 5.0f);
    tuning.bot.bag = ReadStackLayout(bot.Object("bag"), 1000);
    return tuning;
}

}  // namespace dw
