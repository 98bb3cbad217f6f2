#include "game/content/StationTemplates.h"

#include "game/content/ShapeKinds.h"
#include "game/content/TemplateParts.h"

#include "game/content/BattleListeners.h"

#include "game/content/StackLayout.h"

#include "game/content/Look.h"
#include "game/content/StationTuning.h"
#include "game/player/GridController.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/stations/ClientController.h"
#include "game/stations/EmojiEffect.h"
#include "game/stations/FactoryController.h"
#include "game/stations/OrderItemView.h"
#include "game/stations/ShedWalls.h"
#include "game/stations/StoreController.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <glm/gtc/constants.hpp>

#include <string>

namespace dw {

namespace {

// Used both to register the row and as the client's itemViewTemplate, so the two names cannot
// drift apart.
constexpr const char* OrderRowTemplate = "OrderItemView";
constexpr float ClientWaterline = 0.35f;  // m the client's boat rides above its queue place
const glm::vec3 Up{0.0f, 1.0f, 0.0f};

// The area is a child of the owner, so it moves and turns with the station. Both callers pass a
// height of 0, which keeps the area flat.
RandomPositionSelector& AddStandingArea(GameObject& owner, const std::string& name, glm::vec3 position,
                                        glm::vec3 size) {
    GameObject& object = owner.GetScene().CreateObject(name, &owner);
    object.SetLocalPosition(position);
    auto& area = object.AddComponent<RandomPositionSelector>();
    area.shape = RandomPositionSelector::Shape::Rectangle;
    area.scale = size;
    return area;
}

// Each goods template carries its own name as the item type as well. Keep the two strings equal,
// and equal to the names AddFactoryDress compares with. The StackItem must bring its own data
// object, since the type is written through it at once.
void RegisterGoods(TemplateRegistry& registry) {
    registry.Register("Fish", [](GameObject& root) {
        root.tag = "Item";
        root.AddComponent<StackItem>().data->type = "Fish";
        AddLook(root, MeshShape::Capsule, {0.22f, 0.12f, 0.5f}, "Fish", {0.42f, 0.52f, 0.62f}, {0.0f, 0.06f, 0.0f});
        GameObject& tail = AddPart(root, "Tail", {0.0f, 0.06f, -0.3f});
        AddLook(tail, MeshShape::Box, {0.2f, 0.04f, 0.12f}, "FishTail", {0.32f, 0.42f, 0.52f});
    });
    registry.Register("Wood", [](GameObject& root) {
        root.tag = "Item";
        root.AddComponent<StackItem>().data->type = "Wood";
        // A log lies on its side: the cylinder's axis turned from up to forward.
        GameObject& log = AddPart(root, "Log", {0.0f, 0.1f, 0.0f});
        log.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)));
        // Once turned, the 0.5 length runs along z and the 0.2 diameter stands upright. With its
        // centre at height 0.1, the log rests exactly on the item's origin, which suits stacking.
        AddLook(log, MeshShape::Cylinder, {0.2f, 0.5f, 0.2f}, "Wood", {0.5f, 0.32f, 0.16f});
    });
    registry.Register("Metal", [](GameObject& root) {
        root.tag = "Item";
        root.AddComponent<StackItem>().data->type = "Metal";
        AddLook(root, MeshShape::Box, {0.2f, 0.1f, 0.48f}, "Metal", {0.66f, 0.68f, 0.72f}, {0.0f, 0.05f, 0.0f});
    });
}

// The builder fills the view's three pointers with children of the same root, so the view and what
// it points to belong to one object tree.
void RegisterOrderRow(TemplateRegistry& registry) {
    // Narrow rows: boats in a queue lie little more than a row's width apart on screen, and a
    // client wanting several goods stacks its rows upwards over its own boat.
    registry.Register(OrderRowTemplate, [](GameObject& root) {
        Scene& scene = root.GetScene();
        root.AddComponent<RectTransform>().size = {52.0f, 28.0f};
        auto& view = root.AddComponent<OrderItemView>();

        GameObject& icon = scene.CreateObject("Icon", &root);
        auto& iconRect = icon.AddComponent<RectTransform>();
        iconRect.offset = {-13.0f, 0.0f};
        iconRect.size = {26.0f, 26.0f};
        view.iconImage = &icon.AddComponent<UIImage>();

        GameObject& amount = scene.CreateObject("Amount", &root);
        auto& amountRect = amount.AddComponent<RectTransform>();
        amountRect.offset = {14.0f, 0.0f};
        amountRect.size = {28.0f, 28.0f};
        auto& text = amount.AddComponent<UIText>();
        text.fontSize = 22.0f;
        text.bold = true;
        view.amountText = &text;

        // The mark takes the same offset as the amount and starts inactive, so a new row shows its
        // number with nothing drawn over it. The view gets the whole object here, not the image
        // component, so the mark can be switched on by activating it.
        GameObject& done = scene.CreateObject("Done", &root);
        auto& doneRect = done.AddComponent<RectTransform>();
        doneRect.offset = {14.0f, 0.0f};
        doneRect.size = {24.0f, 24.0f};
        done.AddComponent<UIImage>().sprite = "OrderIcons/Done";
        done.SetActive(false);
        view.doneImage = &done;
    });
}

// What tells the factories apart besides their colour: a fish sign and a net for fish, a log
// pile and a saw blade for wood, an anvil and a smoking chimney for metal. Built beside the
// shed, facing the deck (+x).
void AddFactoryDress(GameObject& shed, const std::string& itemType) {
    // The comparison is exact and there is no final else: a factory with another item type still
    // gets its shed, only without any dress.
    if (itemType == "Fish") {
        // A board on a post with a fish on it, and a net hung over the shed's front with
        // floats; both face the camera (-z).
        GameObject& post = AddPart(shed, "SignPost", {1.2f, 0.0f, -1.25f});
        // The look is raised by half its height, 1.1 of 2.2, so the part's origin stays at the
        // foot of the post. Heights of children, such as the board at 2.0, then count from the
        // ground. Other standing parts below follow the same pattern.
        AddLook(post, MeshShape::Cylinder, {0.08f, 2.2f, 0.08f}, "SignPost", {0.36f, 0.24f, 0.14f}, {0.0f, 1.1f, 0.0f});
        GameObject& board = AddPart(post, "Board", {0.0f, 2.0f, -0.05f});
        AddLook(board, MeshShape::Box, {1.1f, 0.6f, 0.08f}, "SignBoard", {0.93f, 0.88f, 0.74f});
        // The board is 0.08 thick, so its front face lies at z -0.04. The fish spans -0.09 to
        // -0.03: it is sunk slightly into the board and stands out by 0.05, which leaves no gap
        // and no coinciding faces.
        GameObject& fish = AddPart(board, "Fish", {0.05f, 0.0f, -0.06f});
        fish.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)));  // lying along x
        AddLook(fish, MeshShape::Capsule, {0.3f, 0.7f, 0.06f}, "SignFish", {0.24f, 0.52f, 0.86f});
        GameObject& tail = AddPart(board, "Tail", {-0.42f, 0.0f, -0.06f});
        tail.SetLocalRotation(glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)));
        AddLook(tail, MeshShape::Box, {0.22f, 0.22f, 0.06f}, "SignFish", {0.24f, 0.52f, 0.86f});
        GameObject& net = AddPart(shed, "Net", {-0.2f, 1.05f, -1.13f});
        AddLook(net, MeshShape::Box, {1.4f, 0.8f, 0.04f}, "Net", {0.82f, 0.78f, 0.62f});
        // The net's front face is at z -0.02 and each cord reaches -0.045, so the cords show in
        // front of the net instead of vanishing inside it.
        for (float x : {-0.5f, -0.17f, 0.17f, 0.5f}) {
            GameObject& cord = AddPart(net, "Cord", {x, 0.0f, -0.03f});
            AddLook(cord, MeshShape::Box, {0.03f, 0.8f, 0.03f}, "NetCord", {0.45f, 0.40f, 0.30f});
        }
        for (float x : {-0.5f, 0.0f, 0.5f}) {
            GameObject& buoy = AddPart(net, "Float", {x, -0.42f, -0.05f});
            AddLook(buoy, MeshShape::Sphere, {0.18f, 0.18f, 0.18f}, "NetFloat", {0.95f, 0.45f, 0.15f});
        }
    } else if (itemType == "Wood") {
        // A pile of logs against the shed, and a round saw blade at the door.
        const glm::vec3 logs[3] = {{0.0f, 0.17f, -1.3f}, {0.0f, 0.17f, -1.64f}, {0.0f, 0.46f, -1.47f}};
        // The logs have a radius of 0.17. The lower two lie on the ground 0.34 apart, so they just
        // touch, and the third rests in the groove midway between them, at about 0.17 + 0.34 *
        // 0.87 = 0.46. The nearest log ends at z -1.13, just clear of the shed wall at -1.1.
        // Change the diameter and these places must change too.
        for (const glm::vec3& at : logs) {
            GameObject& log = AddPart(shed, "PileLog", at);
            log.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)));  // along x
            AddLook(log, MeshShape::Cylinder, {0.34f, 1.6f, 0.34f}, "PileLog", {0.52f, 0.33f, 0.17f});
            GameObject& end = AddPart(log, "LogEnd", {0.0f, 0.81f, 0.0f});
            AddLook(end, MeshShape::Cylinder, {0.28f, 0.02f, 0.28f}, "LogEnd", {0.86f, 0.68f, 0.44f});
        }
        GameObject& saw = AddPart(shed, "SawBlade", {1.1f, 1.25f, 0.75f});
        saw.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)));
        AddLook(saw, MeshShape::Cylinder, {0.8f, 0.04f, 0.8f}, "SawBlade", {0.8f, 0.82f, 0.86f});
        GameObject& hub = AddPart(saw, "Hub", {0.0f, 0.03f, 0.0f});
        AddLook(hub, MeshShape::Cylinder, {0.18f, 0.05f, 0.18f}, "SawHub", {0.3f, 0.3f, 0.32f});
    } else if (itemType == "Metal") {
        // An anvil on a stump before the door, and a chimney with a glowing mouth.
        GameObject& stump = AddPart(shed, "Stump", {1.35f, 0.0f, -0.75f});
        AddLook(stump, MeshShape::Cylinder, {0.5f, 0.45f, 0.5f}, "AnvilStump", {0.45f, 0.3f, 0.18f}, {0.0f, 0.225f, 0.0f});
        GameObject& anvil = AddPart(stump, "Anvil", {0.0f, 0.45f, 0.0f});
        AddLook(anvil, MeshShape::Box, {0.3f, 0.16f, 0.26f}, "Anvil", {0.2f, 0.2f, 0.23f}, {0.0f, 0.08f, 0.0f});
        // The height 0.22 is the anvil body's 0.16 plus half of the face's 0.12, so the face sits
        // right on top of the body.
        GameObject& face = AddPart(anvil, "Face", {0.0f, 0.22f, 0.0f});
        AddLook(face, MeshShape::Box, {0.42f, 0.12f, 0.7f}, "Anvil", {0.2f, 0.2f, 0.23f});
        GameObject& horn = AddPart(face, "Horn", {0.0f, 0.0f, 0.5f});
        // The quarter turn about x brings the cone's axis from up to +z. Its 0.32 length then
        // spans z 0.34 to 0.66, starting just inside the face, which ends at 0.35, so no gap opens
        // between them.
        horn.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)));
        AddLook(horn, MeshShape::Cone, {0.12f, 0.32f, 0.12f}, "Anvil", {0.2f, 0.2f, 0.23f});
        GameObject& chimney = AddPart(shed, "Chimney", {-0.5f, 1.5f, -0.6f});
        AddLook(chimney, MeshShape::Cylinder, {0.36f, 1.1f, 0.36f}, "ForgeChimney", {0.3f, 0.28f, 0.28f}, {0.0f, 0.55f, 0.0f});
        GameObject& glow = AddPart(shed, "ForgeGlow", {1.02f, 0.25f, 0.62f});
        auto& look = AddLook(glow, MeshShape::Box, {0.03f, 0.35f, 0.45f}, "ForgeGlow", {1.0f, 0.55f, 0.15f});
        // The flag belongs to the material, not to this one look, so it applies to whatever shares
        // that material. Give another part its own material name if it should stay lit.
        look.sharedMaterial->unlit = true;
    }
}

void RegisterFactory(TemplateRegistry& registry, const FactoryTuning& tuning, const StationContext& context) {
    // One designer variable per kind of factory, shared by every factory of that kind.
    auto generateInterval = MakeVariable<float>(tuning.key + "GenerateInterval", tuning.generateInterval);
    auto itemGenerateDelay = MakeVariable<float>(tuning.key + "ItemGenerateDelay", tuning.itemGenerateDelay);
    registry.Register(tuning.key, [tuning, context, generateInterval, itemGenerateDelay](GameObject& root) {
        // Built with its door to +x; a factory on the raft's +x side turns round so its door
        // faces the deck, as the ones on the -x side do.
        if (const GameObject* slot = root.Parent(); slot && slot->Position().x > 0.0f) {
            root.SetLocalRotation(glm::angleAxis(glm::pi<float>(), Up));
        }
        // Three metres deep: the slots in a row stand three metres apart, and one factory's ground
        // reaching into the next would hand goods over at both.
        AddTrigger(root, {3.6f, 3.0f}, {0.4f, 0.0f, 0.0f}).meets = ShapeKind::Crews;

        // A shed in the colour of its goods, a darker roof, and a door the goods come out of.
        GameObject& shed = AddPart(root, "Shed", {-0.4f, 0.0f, 0.0f});
        AddLook(shed, MeshShape::Box, {2.0f, 1.5f, 2.2f}, tuning.key + "Walls", tuning.color, {0.0f, 0.75f, 0.0f});
        // Solid walls: the player and the crew trade at the door, never from inside.
        auto& walls = shed.AddComponent<Collider>();
        walls.shape = Collider::Shape::Box;
        walls.size = {2.0f, 2.2f};
        GameObject& roof = AddPart(shed, "Roof", {0.0f, 1.5f, 0.0f});
        AddLook(roof, MeshShape::Box, {2.3f, 0.18f, 2.5f}, tuning.key + "Roof", tuning.color * 0.6f, {0.0f, 0.09f, 0.0f});
        GameObject& door = AddPart(shed, "Door", {1.01f, 0.0f, 0.0f});
        AddLook(door, MeshShape::Box, {0.04f, 1.0f, 0.7f}, "ShedDoor", {0.22f, 0.16f, 0.1f}, {0.0f, 0.5f, 0.0f});
        AddFactoryDress(shed, tuning.itemType);
        GameObject& spawnPoint = AddPart(root, "SpawnPoint", {0.7f, 0.6f, 0.0f});

        StackController& pile = AddStackObject(root, "Pile", tuning.pile);
        RandomPositionSelector& standing = AddStandingArea(root, "BotTargetPosition", {1.6f, 0.0f, 0.0f}, {1.0f, 0.0f, 2.4f});
        auto& shedWalls = shed.AddComponent<ShedWalls>();
        shedWalls.walls = &walls;
        shedWalls.door = &standing.gameObject();

        auto& factory = root.AddComponent<FactoryController>();
        factory.generateInterval = generateInterval;
        factory.itemGenerateDelay = itemGenerateDelay;
        factory.collectItemFrequency = FloatReference(tuning.collectItemFrequency);
        factory.spawnPoint = &spawnPoint;
        factory.stack = &pile;
        factory.botTargetPosition = &standing;
        if (auto event = context.generateItemEvent) {
            factory.Listen(factory.OnGenerateItem, [event](StackItem* item) { event->Raise(item); });
        }
    });
}

// A client is itself a StackItem, which is what lets the store line its clients up in an ordinary
// stack, the ClientQueue. The template name and the item type are the same constant.
void RegisterClient(TemplateRegistry& registry, const ClientTuning& tuning) {
    registry.Register(StoreController::ClientItemType, [tuning](GameObject& root) {
        Scene& scene = root.GetScene();
        root.AddComponent<StackItem>().data->type = StoreController::ClientItemType;

        // The hull floats at rest height and settles lower with every item aboard; the waterline
        // lifts it so that even a full boat, sunk to its limit, shows its hull as it sails off.
        GameObject& waterline = AddPart(root, "Waterline", {0.0f, ClientWaterline, 0.0f});
        // The waterline lift sits on a parent of its own, so the boat's local height starts at
        // exactly RestHeight and the controller need not know about the lift.
        GameObject& boat = AddPart(waterline, "Boat", {0.0f, ClientController::RestHeight, 0.0f});
        // The hull is lowered by half its height, which puts its top face at the boat's origin.
        // Whatever stands on deck, like the sailor, can therefore use height 0.
        AddLook(boat, MeshShape::Box, {1.1f, 0.4f, 2.2f}, "ClientHull", {0.92f, 0.90f, 0.84f}, {0.0f, -0.2f, 0.0f});
        // A red band round the hull's side and a pointed bow, so it reads as a boat from above.
        GameObject& rim = AddPart(boat, "Rim", {0.0f, -0.12f, 0.0f});
        AddLook(rim, MeshShape::Box, {1.14f, 0.1f, 2.24f}, "ClientRim", {0.75f, 0.2f, 0.18f});
        GameObject& bow = AddPart(boat, "Bow", {0.0f, -0.2f, -1.1f});
        bow.SetLocalRotation(glm::angleAxis(glm::quarter_pi<float>(), Up));
        // A 0.78 square turned by 45 degrees measures 0.78 * 1.41 = 1.1 across, the hull's own
        // width. Centred on the hull's end at z -1.1, half of it sticks out as a point flush with
        // both sides.
        AddLook(bow, MeshShape::Box, {0.78f, 0.4f, 0.78f}, "ClientHull", {0.92f, 0.90f, 0.84f});
        GameObject& sailor = AddPart(boat, "Sailor", {0.0f, 0.0f, 0.6f});
        AddLook(sailor, MeshShape::Cylinder, {0.36f, 0.6f, 0.36f}, "ClientShirt", {0.95f, 0.6f, 0.2f}, {0.0f, 0.3f, 0.0f});
        GameObject& head = AddPart(sailor, "Head", {0.0f, 0.75f, 0.0f});
        AddLook(head, MeshShape::Sphere, {0.3f, 0.3f, 0.3f}, "ClientSkin", {0.96f, 0.8f, 0.64f});

        // The basket, the order canvas and the emoji hang on the boat rather than on the root, so
        // they sink and rise with it.
        StackController& basket = AddStackObject(boat, "Basket", tuning.basket);

        GameObject& canvasObject = AddPart(boat, "OrderCanvas", {0.0f, 1.9f, 0.0f});
        auto& canvas = canvasObject.AddComponent<Canvas>();
        canvas.space = Canvas::Space::World;
        GameObject& orderList = scene.CreateObject("OrderList", &canvasObject);
        orderList.AddComponent<RectTransform>();

        GameObject& emojiObject = AddPart(boat, "Emoji", {0.0f, 2.7f, 0.0f});
        emojiObject.AddComponent<Canvas>().space = Canvas::Space::World;
        GameObject& face = scene.CreateObject("Face", &emojiObject);
        face.AddComponent<RectTransform>().size = {48.0f, 48.0f};
        face.AddComponent<UIImage>().sprite = "Emoji/Happy";
        auto& emoji = emojiObject.AddComponent<EmojiEffect>();
        // Switched off once it is complete, so no face floats over a boat that has just arrived.
        emojiObject.SetActive(false);

        auto& client = root.AddComponent<ClientController>();
        client.orderListParent = &orderList;
        client.itemViewTemplate = OrderRowTemplate;
        client.rowSpacing = -30.0f;  // px: further rows go up, clear of the boat and its neighbours
        client.stack = &basket;
        client.boat = &boat;
        client.sinkLimit = tuning.sinkLimit;
        client.sinkDuration = tuning.sinkDuration;
        client.orderCompletedEmoji = &emoji;
        // The listener keeps a Ref and tests it before use, so an item that lands once the client
        // is gone does nothing. Each item added calls AddWeightToShip once.
        Ref<ClientController> weight = &client;
        client.Listen(basket.onAddItem, [weight](StackItem*) {
            if (weight) weight->AddWeightToShip();
        });
    });
}

void RegisterStore(TemplateRegistry& registry, const StationTuning& tuning, const StationContext& context) {
    auto orderLevels = std::make_shared<ObservableList<ProductLevelData>>(tuning.orderLevels);
    const StoreTuning store = tuning.store;
    registry.Register("Store", [store, context, orderLevels](GameObject& root) {
        // Built facing +x; a store on the raft's -x side turns round so its queue lies on the sea.
        if (const GameObject* slot = root.Parent(); slot && slot->Position().x < 0.0f) {
            root.SetLocalRotation(glm::angleAxis(glm::pi<float>(), Up));
        }
        AddTrigger(root, {3.4f, 3.8f}, {0.3f, 0.0f, 0.0f}).meets = ShapeKind::Crews;

        GameObject& desk = AddPart(root, "DeskMesh", {1.3f, 0.0f, 0.0f});
        AddLook(desk, MeshShape::Box, {0.8f, 0.9f, 2.6f}, "StoreDesk", {0.45f, 0.28f, 0.15f}, {0.0f, 0.45f, 0.0f});
        GameObject& top = AddPart(desk, "Top", {0.0f, 0.9f, 0.0f});
        AddLook(top, MeshShape::Box, {0.95f, 0.06f, 2.75f}, "StoreDeskTop", {0.62f, 0.44f, 0.26f});
        for (float z : {-1.25f, 1.25f}) {
            GameObject& post = AddPart(desk, "Post", {0.0f, 0.0f, z});
            AddLook(post, MeshShape::Cylinder, {0.08f, 2.2f, 0.08f}, "StorePost", {0.9f, 0.9f, 0.88f}, {0.0f, 1.1f, 0.0f});
        }
        GameObject& awning = AddPart(desk, "Awning", {0.0f, 2.2f, 0.0f});
        AddLook(awning, MeshShape::Box, {1.3f, 0.1f, 2.9f}, "StoreAwning", {0.85f, 0.22f, 0.2f});

        GameObject& sign = AddPart(desk, "Sign", {0.0f, 2.7f, 0.0f});
        sign.AddComponent<Canvas>().space = Canvas::Space::World;
        GameObject& label = sign.GetScene().CreateObject("Label", &sign);
        label.AddComponent<RectTransform>().size = {120.0f, 32.0f};
        auto& text = label.AddComponent<UIText>();
        text.text = "STORE";
        text.bold = true;

        StackController& goldPile = AddStackObject(root, "GoldPile", store.goldPile);
        StackController& queue = AddStackObject(root, "ClientQueue", store.queue);
        GameObject& spawnPoint = AddPart(root, "SpawnPoint", store.spawnPoint);
        GameObject& leavePoint = AddPart(root, "LeavePoint", store.leavePoint);
        RandomPositionSelector& standing = AddStandingArea(root, "BotTargetPoint", {-0.2f, 0.0f, -0.5f}, {1.4f, 0.0f, 1.6f});

        auto& controller = root.AddComponent<StoreController>();
        controller.dataManager = context.dataManager;
        if (context.dataManager) controller.clientLevel = IntReference(context.dataManager->clientLevel);
        controller.spawnInterval = FloatReference(store.spawnInterval);
        controller.itemTransportDuration = FloatReference(store.itemTransportDuration);
        controller.botTargetPoint = &standing;
        controller.spawnPoint = &spawnPoint;
        controller.leavePoint = &leavePoint;
        controller.deskMesh = &desk;
        controller.orderCompleteEvent = context.orderCompleteEvent;
        controller.cantSellEvent = context.cantSellEvent;
        controller.orderLevelData = orderLevels;
        controller.paymentStack = &goldPile;
        controller.clientStack = &queue;
        ListenToBattles(controller, context.battleStartedEvent, context.battleEndEvent);
    });
}

}  // namespace

// The order of these calls does not matter, because builders run only when a template is used. All
// of them should be registered before the first client is made, since it looks for its order rows
// by name. The tuning may be discarded afterwards, as the builders hold copies.
void RegisterStationTemplates(TemplateRegistry& registry, const StationTuning& tuning, const StationContext& context) {
    RegisterGoods(registry);
    RegisterOrderRow(registry);
    for (const FactoryTuning& factory : tuning.factories) RegisterFactory(registry, factory, context);
    RegisterClient(registry, tuning.client);
    RegisterStore(registry, tuning, context);
}

}  // namespace dw
