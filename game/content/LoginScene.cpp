/*
 * Builds the login screen: a UserManager for the profile, a canvas with the terms, name and
 * address panels, and a LoginManager that is given all three. The panels sit on the same spot and
 * start switched off. The managers and the name panel are joined by sharing the profile's
 * variables, models and name event, not by calling one another here. UserManager has to be created
 * first, and the back controller and quit panel come after the panels they work with.
 */
#include "game/content/MatchScenes.h"
#include "game/content/MatchUi.h"
#include "game/match/BackController.h"
#include "game/match/LoginManager.h"
#include "game/match/NameInputPanel.h"
#include "game/match/UserManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextInput.h"

namespace dw::MatchScenes {

using namespace MatchUi;

namespace {
const glm::vec4 LoginBackdrop{0.07f, 0.16f, 0.25f, 1.0f};
}

void BuildLogin(Scene& scene, const MatchContext& context) {
    const MatchProfile& profile = *context.profile;

    // The profile store wakes first: the login screen reads the match count it loads.
    GameObject& users = scene.CreateObject("UserManager");
    auto& userManager = users.AddComponent<UserManager>();
    // LoginManager is handed this same variable further down, which is how the loaded count
    // reaches it.
    userManager.matchCountVariable = profile.matchCount;
    userManager.experienceModel = profile.experience;
    userManager.leagueModel = profile.league;
    userManager.userModel = profile.user;
    // One event serves three components: NameInputPanel gets it as submitEvent, and both managers
    // get it as nameSubmitEvent. Giving one of them a different event would cut it off from a
    // submitted name.
    userManager.nameSubmitEvent = profile.nameSubmitted;
    userManager.prefs = context.prefs;
    userManager.sceneLoader = context.loader;
    userManager.deviceUniqueIdentifier = context.deviceId;

    GameObject& canvas = ScreenCanvas(scene, "LoginCanvas", LoginBackdrop);
    Text(scene, canvas, "Title", {0.0f, 520.0f}, {1800.0f, 160.0f}, "DRIFTWOOD DUEL", 120.0f, Gold, true);
    Text(scene, canvas, "Subtitle", {0.0f, 400.0f}, {1800.0f, 80.0f}, "One raft against another, against the clock",
         48.0f, MutedInk);

    // The terms panel: shown to a player who has not finished a match yet.
    GameObject& terms = Panel(scene, canvas, "TermsPanel", {0.0f, -120.0f}, {1500.0f, 760.0f}, Card);
    // The terms and name panels have the same centre and size, and the address panel is 200 units
    // wider on the same centre, so any two left on together would cover each other.
    terms.SetActive(false);
    Text(scene, terms, "Heading", {0.0f, 270.0f}, {1300.0f, 110.0f}, "Before you set sail", 76.0f, Gold, true);
    Text(scene, terms, "Body", {0.0f, 70.0f}, {1300.0f, 240.0f},
         "Matches keep your name, cups and level on this computer.\n"
         "Please read and accept our Terms of Service and Privacy Policy.",
         44.0f, Ink);
    // The pair sits evenly about the middle: at -330 and 330 with a width of 560, the buttons run
    // from -610 to -50 and from 50 to 610, well inside the 1500-unit panel.
    UIButton& read = Button(scene, terms, "TermsButton", {-330.0f, -230.0f}, {560.0f, 140.0f}, "Read the terms",
                            {0.55f, 0.70f, 0.85f, 1.0f});
    UIButton& accept = Button(scene, terms, "AcceptButton", {330.0f, -230.0f}, {560.0f, 140.0f}, "Accept");

    // The name panel: pre-filled with the generated name.
    GameObject& namePanel = Panel(scene, canvas, "NamePanel", {0.0f, -120.0f}, {1500.0f, 760.0f}, Card);
    namePanel.SetActive(false);
    auto& nameInput = namePanel.AddComponent<NameInputPanel>();
    Text(scene, namePanel, "Heading", {0.0f, 270.0f}, {1300.0f, 110.0f}, "What do the gulls call you?", 76.0f, Gold, true);
    GameObject& field = Panel(scene, namePanel, "NameField", {0.0f, 40.0f}, {1100.0f, 150.0f},
                              {0.06f, 0.10f, 0.15f, 1.0f});
    auto& input = field.AddComponent<UITextInput>();
    input.placeholder = "Your name";
    // Created empty and handed to the name panel as its message line, so no rule text is set here.
    nameInput.messageText = &Text(scene, namePanel, "NameRule", {0.0f, -80.0f}, {1300.0f, 70.0f}, "", 40.0f, MutedInk);
    nameInput.canDraw = context.canDraw;
    UIButton& submit = Button(scene, namePanel, "SubmitButton", {0.0f, -230.0f}, {560.0f, 140.0f}, "Set sail");
    nameInput.nameInputField = &input;
    nameInput.submitEvent = profile.nameSubmitted;
    nameInput.userModel = profile.user;

    // Lives on an object of its own, so switching a panel off does not switch the manager off with
    // it.
    GameObject& login = scene.CreateObject("LoginManager");
    auto& loginManager = login.AddComponent<LoginManager>();
    // Takes the whole terms panel, not the policy's text or address; the addresses go in through
    // `links` below.
    loginManager.privacyPolicy = &terms;
    loginManager.nameInputPanel = &nameInput;
    loginManager.matchCountVariable = profile.matchCount;
    loginManager.nameSubmitEvent = profile.nameSubmitted;
    loginManager.sceneLoader = context.loader;
    // Filled by position, in the same order as for the lobby page, so a change to the fields must
    // be made in both places.
    loginManager.links = {context.links, context.tuning->termsOfService, context.tuning->privacyPolicy,
                          context.tuning->communityInvite};

    // When no browser can be started: the addresses themselves, with a copy button.
    GameObject& address = Panel(scene, canvas, "AddressPanel", {0.0f, -120.0f}, {1700.0f, 760.0f}, Card);
    Text(scene, address, "Heading", {0.0f, 270.0f}, {1500.0f, 110.0f}, "No browser could be opened", 70.0f, Gold, true);
    Text(scene, address, "Body", {0.0f, 170.0f}, {1500.0f, 60.0f}, "The terms and the privacy policy are at:", 42.0f,
         MutedInk);
    // These two texts are stored straight into the manager, which is why this panel is built after
    // it and not beside the other two. Both start empty.
    loginManager.addressText = &Text(scene, address, "Addresses", {0.0f, 30.0f}, {1600.0f, 160.0f}, "", 44.0f, Ink);
    loginManager.copiedText = &Text(scene, address, "Copied", {0.0f, -90.0f}, {1500.0f, 60.0f}, "", 40.0f, MutedInk);
    UIButton& copy = Button(scene, address, "CopyButton", {-330.0f, -250.0f}, {560.0f, 140.0f}, "Copy");
    UIButton& closeAddress = Button(scene, address, "CloseAddressButton", {330.0f, -250.0f}, {560.0f, 140.0f}, "Close",
                                    {0.55f, 0.70f, 0.85f, 1.0f});
    address.SetActive(false);
    loginManager.addressPanel = &address;
    loginManager.copyText = context.copyText;

    // Gets the same three panels that the login flow uses, so one added to that flow has to be
    // given to this controller as well.
    auto& back = canvas.AddComponent<BackController>();
    back.termsPanel = &terms;
    back.namePanel = &namePanel;
    back.addressPanel = &address;
    QuitPanel(scene, canvas, back);

    Ref<LoginManager> manager = &loginManager;
    loginManager.Listen(copy.onClick, [manager] {
        if (manager) manager->ButtonCopyAddress();
    });
    loginManager.Listen(closeAddress.onClick, [manager] {
        if (manager) manager->ButtonCloseAddress();
    });
    Ref<NameInputPanel> panel = &nameInput;
    // The terms buttons are handled by LoginManager, since the terms panel has no controller of
    // its own. The name panel does have one, so its submit button goes there and the result
    // travels on through the shared event.
    loginManager.Listen(read.onClick, [manager] {
        if (manager) manager->ButtonShowTerms();
    });
    loginManager.Listen(accept.onClick, [manager] {
        if (manager) manager->ButtonAcceptTerms();
    });
    nameInput.Listen(submit.onClick, [panel] {
        if (panel) panel->ButtonSubmitName();
    });
}

}  // namespace dw::MatchScenes
