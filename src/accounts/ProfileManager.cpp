/*
 * Runs the tabbed account panel: it shows one page at a time, collects edits in pop-ups and sends
 * them to the server. Create builds the panel and Init must follow, since it loads the session
 * records and opens the first tab. Button events go through handleEvents, requests through Send,
 * and answers return to OnServerResponseFound. Edits wait in updateProfileData, changePasswordData
 * and selectedSprite, and reach the account only when the server reports success. KYC events and
 * answers are passed on to HandleKycEvent and OnKycAnswer.
 */
#include "accounts/ProfileManager.h"

#include <charconv>

#include "accounts/PlayerProfilleManager.h"
#include "backend/SignInRequests.h"
#include "platform/FloatChars.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "platform/Tween.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuScreenKit.h"
#include "screens/SubmitFeedBackData.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

// Points to the panel created last, or to nothing once that one is destroyed.
ProfileManager* ProfileManager::instance = nullptr;

namespace {
constexpr const char* kTag = "ProfileManager";
using Kit = MenuScreenKit;

// Indexed by the ProfileScreens value, so the order must follow that enum. Each name is also part
// of two template paths, "Pages/<name>" and "Tabs/<name>".
constexpr std::array<const char*, PROFILE_SCREEN_COUNT> kTabs = {"Profile", "Transactions", "Kyc", "Support"};
// The position here is the row in winMatches, so reordering these names would show one mode's
// counts under another. They are also the first part of the paths under "Stats/Panel".
constexpr std::array<const char*, 4> kModePanels = {"Offline", "Online", "PlayWithFriends", "Tournament"};

MainMenuController* Menu() { return MainMenuController::instance; }

std::string InputAt(Node& root, const std::string& path) { return Kit::FieldText(root, path); }
}  // namespace

// Gives the percentage won, cut to five characters and not rounded: 2 wins in 3 games is
// 66.666..., shown as "66.66", while 1 in 2 is "50". No games gives "0", which also avoids
// dividing by zero.
std::string ProfileManager::ShareText(int wins, int games) {
    if (games <= 0) return "0";
    const float share = static_cast<float>(wins) * 100.0f / static_cast<float>(games);
    char buffer[32];
    const auto written = GeneralToChars(buffer, buffer + sizeof buffer, share);
    std::string text(buffer, written.ptr);
    return text.size() > 5 ? text.substr(0, 5) : text;
}

// Makes three lines for each mode: classic, quick and both together. "Average" pools the games and
// does not average the two percentages: 3 of 4 classic wins and 1 of 1 quick wins give 4/5 (80%),
// not the 87.5 midway between 75 and 100.
std::vector<ProfileManager::StatLine> ProfileManager::StatLines(const WinMatches& winMatches) {
    std::vector<StatLine> lines;
    for (size_t mode = 0; mode < kModePanels.size(); ++mode) {
        const auto& row = winMatches[mode];
        const int classicWin = row[static_cast<int>(MatchCounters::ClassicWin)];
        const int quickWin = row[static_cast<int>(MatchCounters::QuickWin)];
        const int classicLose = row[static_cast<int>(MatchCounters::ClassicLose)];
        const int quickLose = row[static_cast<int>(MatchCounters::QuickLose)];
        const std::string prefix = kModePanels[mode];
        auto add = [&](const char* line, const char* caption, int wins, int games) {
            StatLine stat;
            stat.path = prefix + "/" + line;
            stat.text = std::string(caption) + std::to_string(wins) + "/" + std::to_string(games) + " (" +
                        ShareText(wins, games) + "%)";
            // The bar takes a share from 0 to 1, unlike the text, which is in percent; 3 wins in 4
            // games fill 0.75. A mode not yet played has an empty bar.
            stat.fill = games > 0 ? static_cast<float>(wins) / static_cast<float>(games) : 0.0f;
            lines.push_back(std::move(stat));
        };
        add("Classic", "Classic Mode Win Matches ", classicWin, classicWin + classicLose);
        add("Quick", "Quick Mode Win Matches ", quickWin, quickWin + quickLose);
        add("Average", "Average Win Matches ", classicWin + quickWin, classicWin + quickWin + classicLose + quickLose);
    }
    return lines;
}

// Returns null when there is no host or the template fails to load, so callers must test the
// result. The component belongs to the new node under parent; the pointer returned does not own
// it.
ProfileManager* ProfileManager::Create(Node& parent) {
    if (!Host::instance) return nullptr;
    TemplateResult made = Host::instance->GetTemplates().Instantiate(std::string(TEMPLATE), parent);
    if (!made) {
        LogError(kTag, "template: ", made.error);
        return nullptr;
    }
    return &made.node->AddComponent<ProfileManager>();
}

ProfileManager::ProfileManager() { instance = this; }

ProfileManager::~ProfileManager() {
    // Picture downloads still running are stopped here, so that none goes on working for a panel
    // that is gone.
    for (RoutineHandle& download : listOfImageDownloadCorotines) download.Stop();
    // A newer panel may already have put itself here; clearing without this test would lose it.
    if (instance == this) instance = nullptr;
}

void ProfileManager::Start() { Bind(); }

void ProfileManager::Bind() {
    // Both Start and Init call this, in whichever order they run, and bound_ makes the second call
    // do nothing. Without a node the flag stays unset, so a later call can still do the work.
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    Kit::BindButtons(root, [this](const std::string& eventName) { handleEvents(eventName); });
    if (Node* grid = root.Find("AvatarPopUp/Panel/Grid")) {
        for (const auto& avatar : grid->Children()) {
            if (!avatar->button) continue;
            Node* image = avatar.get();
            // Replaces whatever listener the button had, because the handler needs the pressed
            // node itself to read the avatar's name from it.
            avatar->button->listener = [this, image](const std::string&) { OnChangeProfileImage(*image); };
        }
    }
    // Part of the one-time binding, so a later Init does not close a pop-up the player has open.
    for (const char* popUp : {"FieldPopUp", "Stats", "AvatarPopUp", "PasswordPopUp"}) SetPopUp(popUp, false);
}

// Binds first in case Start has not run yet. The record pointers are set before FillDetails and
// ShowScreen because the pages are filled through them; with no session the tab still opens, but
// without account details.
void ProfileManager::Init(ProfileScreens tab) {
    Bind();
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        account_ = &session->GetPlayerPersonalDetails();
        progress_ = &session->GetPlayerProgressData();
        changeProfile(session->userProfileSprite);
    }
    FillDetails();
    ShowScreen(tab);
}

// Reads from the account record, not from pending edits, so calling it also puts back labels that
// showed an edit not yet accepted.
void ProfileManager::FillDetails() {
    if (!account_ || !node()) return;
    Node& root = GetNode();
    Kit::SetLabel(root, "Pages/Profile/UserName/Text", account_->userName);
    Kit::SetLabel(root, "Pages/Profile/EmailId/Text", account_->emailId);
    Kit::SetLabel(root, "Pages/Profile/PhoneNo/Text", account_->mobileNo);
}

void ProfileManager::SetPopUp(const char* path, bool show) {
    if (Node* popUp = node() ? GetNode().Find(path) : nullptr) popUp->SetActive(show);
}

void ProfileManager::ShowScreen(ProfileScreens tab) {
    if (!node()) return;
    Node& root = GetNode();
    const int chosen = static_cast<int>(tab);
    // The number is used to choose a page, so a value outside the tab range is ignored and the
    // current page stays.
    if (chosen < 0 || chosen >= PROFILE_SCREEN_COUNT) return;
    for (int i = 0; i < PROFILE_SCREEN_COUNT; ++i) {
        const std::string name = kTabs[static_cast<size_t>(i)];
        if (Node* page = root.Find("Pages/" + name)) page->SetActive(i == chosen);
        if (Node* button = root.Find("Tabs/" + name)) {
            // The open tab's own button cannot be pressed, so a tab is not reopened by a press on
            // itself.
            if (button->button) button->button->interactable = i != chosen;
            if (button->picture) button->picture->path = i == chosen ? "art/UI/TabOn.png" : "art/UI/TabOff.png";
        }
    }
    // Changing tabs closes a half-finished field edit and drops its callback, so it cannot be
    // submitted from another page.
    ToggleFieldPopUp(false);
    current_ = tab;
    if (tab == ProfileScreens::Support) Kit::SetFieldText(root, "Pages/Support/Text", "");
    // Comes last, when the page is already active and current_ names the new tab.
    if (tab == ProfileScreens::Kyc) OpenKycTab();
}

void ProfileManager::ToggleFieldPopUp(bool show, const std::string& description, const std::string& placeholder,
                                      const std::string& heading, ContentType inputKind,
                                      std::function<void(const std::string&)> submit) {
    if (!node()) return;
    Node& root = GetNode();
    SetPopUp("FieldPopUp", show);
    if (!show) {
        // With the callback gone, a "submit_field" event that arrives while the pop-up is closed
        // does nothing.
        fieldSubmit_ = nullptr;
        return;
    }
    Kit::SetLabel(root, "FieldPopUp/Panel/Heading", heading);
    if (Node* text = root.Find("FieldPopUp/Panel/Description"); text && text->text) text->text->content = description;
    if (Node* field = root.Find("FieldPopUp/Panel/Field"); field && field->input) {
        field->input->contentType = inputKind;
        // Phone entries stop at 10 characters, all other kinds at 60. The limit is set at each
        // opening because the same field serves the name, e-mail and mobile edits.
        field->input->characterLimit = inputKind == ContentType::Phone ? 10 : 60;
        field->input->placeholder = placeholder;
        field->input->SetText("");
    }
    fieldSubmit_ = std::move(submit);
}

// One pop-up serves the three editable fields. The caller supplies what differs: the check, the
// UpdateProfileData member to fill, the label under "Pages/Profile/" and the text for a wrong
// entry. These are kept in the callback until the player submits or closes.
void ProfileManager::EditField(const std::string& heading, const std::string& description,
                               const std::string& placeholder, ContentType kind, bool (*check)(std::string_view),
                               std::string UpdateProfileData::*member, const char* label, const char* invalid) {
    ToggleFieldPopUp(true, description, placeholder, heading, kind,
                     [this, check, member, label, invalid](const std::string& typed) {
                         // The pop-up goes first; a wrong entry only says so.
                         ToggleFieldPopUp(false);
                         if (!check(typed)) return Kit::ShowOk(invalid);
                         // The edit is only staged: the label shows it, but the account record
                         // keeps its old value until "update_profile" is sent and accepted.
                         updateProfileData.*member = typed;
                         Kit::SetLabel(GetNode(), std::string("Pages/Profile/") + label, typed);
                     });
}

void ProfileManager::handleEvents(const std::string& eventName) {
    if (!Kit::Press()) return;
    // KYC gets the first look at an event; a true result means it was handled there and the chain
    // below is skipped.
    if (HandleKycEvent(eventName)) return;
    if (eventName == "profile") {
        ShowScreen(ProfileScreens::Profile);
    } else if (eventName == "transactions") {
        ShowScreen(ProfileScreens::Transactions);
    } else if (eventName == "kyc") {
        ShowScreen(ProfileScreens::Kyc);
    } else if (eventName == "support") {
        ShowScreen(ProfileScreens::Support);
    } else if (eventName == "change_user_name") {
        EditField("Change UserName", "Please enter new user name.", "Enter new username", ContentType::Standard,
                  &Utility::IsValidUserName, &UpdateProfileData::name, "UserName/Text", "Please enter valid userName");
    } else if (eventName == "change_email") {
        EditField("Change Email", "Please enter new email id", "Enter new email", ContentType::Email,
                  &Utility::IsValidEmailId, &UpdateProfileData::email, "EmailId/Text", "Please enter valid Email Id");
    } else if (eventName == "change_mobile") {
        EditField("Change Mobile No.", "Please enter new Mobile No.", "Enter new mobile no", ContentType::Phone,
                  &Utility::IsValidMobileNo, &UpdateProfileData::mobile, "PhoneNo/Text",
                  "Please enter valid Mobile No.");
    } else if (eventName == "submit_field") {
        // Calls a copy on purpose. The callback closes the pop-up, which sets fieldSubmit_ to
        // null; calling the member itself would destroy the function, and the values it captured,
        // while it is still running.
        if (auto submit = fieldSubmit_) submit(InputAt(GetNode(), "FieldPopUp/Panel/Field"));
    } else if (eventName == "back_field") {
        ToggleFieldPopUp(false);
    } else if (eventName == "update_profile") {
        if (!account_) return;
        // Fields the player did not edit go as they are; the server needs the account's id.
        UpdateProfileData body = updateProfileData;
        body.userId = account_->userId;
        if (body.name.empty()) body.name = account_->userName;
        if (body.email.empty()) body.email = account_->emailId;
        if (body.mobile.empty()) body.mobile = account_->mobileNo;
        // The completed body is kept because the answer handler copies name, e-mail and mobile
        // from it into the account. If only the e-mail was edited, the name and mobile filled in
        // here keep that copy from blanking them.
        updateProfileData = body;
        Kit::ShowLoading();
        Send(RequestType::UpdateProfile, ToJson(body));
    } else if (eventName == "change_photo") {
        SetPopUp("AvatarPopUp", true);
    } else if (eventName == "close_photo") {
        SetPopUp("AvatarPopUp", false);
    } else if (eventName == "view_stats") {
        ToggleStats(true);
    } else if (eventName == "close_player_stats") {
        ToggleStats(false);
    } else if (eventName == "change_password") {
        if (!account_) return;
        // Only accounts of type custom may change the password here. The others get a message
        // naming their login type, and the pop-up stays closed.
        if (account_->loginType != LoginType::custom) {
            Kit::ShowOk("You have login with " + LoginTypeName(account_->loginType) + " you cannot change your password");
            return;
        }
        // Emptied at each opening, so passwords typed before a cancel do not show again.
        for (const char* field : {"OldPassword", "NewPassword", "ConfirmPassword"})
            Kit::SetFieldText(GetNode(), std::string("PasswordPopUp/Panel/") + field, "");
        SetPopUp("PasswordPopUp", true);
    } else if (eventName == "cancel_change_password") {
        SetPopUp("PasswordPopUp", false);
    } else if (eventName == "submit_password") {
        SubmitPassword();
    } else if (eventName == "logout") {
        if (!Menu()) return;
        // Nothing is logged out until "Yes" is pressed. The callback captures nothing from this
        // panel and looks its targets up again, so it does not depend on the panel still existing
        // by then.
        Menu()->ShowMessage(
            std::string(MSG_LOGOUT),
            [] {
                if (GlobalGameManager::instance) GlobalGameManager::instance->LogOut();
                if (MainMenuStartup::instance) MainMenuStartup::instance->DownloadUserProfilePicture();
                if (Menu()) Menu()->ShowScreen(MainMenuScreens::MainMenu);
            },
            [] {}, "Yes", "No");
    } else if (eventName == "submit_feedback") {
        SubmitFeedback();
    } else if (eventName == "open_history") {
        if (Menu()) Menu()->ShowScreen(MainMenuScreens::TransactionHistory);
    } else if (eventName == "back") {
        Back();
    }
}

// The way out depends on how the player got here: isComeFromRedeem sends them back to the redeem
// flow, otherwise the main menu opens and the KYC screen is set to Details.
void ProfileManager::Back() {
    MainMenuController* menu = Menu();
    if (!menu) return;
    if (menu->isComeFromRedeem) {
        ReturnToRedeem();
    } else {
        menu->ShowScreen(MainMenuScreens::MainMenu);
        menu->SetKycScreen(static_cast<int>(KYCScreens2::Details));
    }
}

// The entries are put in changePasswordData first, because the answer handler takes the accepted
// password from there. The old and new passwords must each pass the validity check before the new
// one is compared with its confirmation, so an invalid password is reported ahead of a mismatch.
void ProfileManager::SubmitPassword() {
    if (!account_) return;
    Node& root = GetNode();
    changePasswordData.userId = account_->userId;
    changePasswordData.oldPassword = InputAt(root, "PasswordPopUp/Panel/OldPassword");
    changePasswordData.newPassword = InputAt(root, "PasswordPopUp/Panel/NewPassword");
    changePasswordData.confirmPassword = InputAt(root, "PasswordPopUp/Panel/ConfirmPassword");
    if (!Utility::IsValidPassword(changePasswordData.oldPassword) ||
        !Utility::IsValidPassword(changePasswordData.newPassword)) {
        return Kit::ShowOk(std::string(MSG_PASSWORD));
    }
    if (changePasswordData.newPassword != changePasswordData.confirmPassword) return Kit::ShowOk(std::string(MSG_MISMATCH));
    Kit::ShowLoading();
    Send(RequestType::ChangePassword, ToJson(changePasswordData));
}

// The field is cleared as soon as the request is handed over, without waiting for the answer.
// Empty text is refused before that, and without an account the message goes with no userId set.
void ProfileManager::SubmitFeedback() {
    Node& root = GetNode();
    const std::string text = InputAt(root, "Pages/Support/Text");
    if (text.empty()) return Kit::ShowOk(std::string(MSG_EMPTY_FEEDBACK));
    SubmitFeedBackData body;
    if (account_) body.userId = account_->userId;
    body.message = text;
    Send(RequestType::Report, ToJson(body));
    Kit::SetFieldText(root, "Pages/Support/Text", "");
}

// The panel's own requests use this one path, so their answers meet in OnServerResponseFound,
// where the type tells them apart.
void ProfileManager::Send(RequestType type, const std::string& body) {
    Kit::Send(*this, type, body, [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
        OnServerResponseFound(kind, answer, show, error);
    });
}

// The choice is shown on the panel at once but held in selectedSprite; the session's picture
// changes only after a successful profile update. A button that names no avatar uses the "user"
// picture with an empty name.
void ProfileManager::OnChangeProfileImage(Node& image) {
    MainMenuSound::Click();
    const std::string name = PlayerProfilleManager::AvatarName(image);
    selectedSprite = SpriteHandle::Resource("user_icon/" + (name.empty() ? std::string("user") : name));
    selectedSprite.name = name;
    changeProfile(selectedSprite);
    SetPopUp("AvatarPopUp", false);
}

void ProfileManager::changeProfile(const SpriteHandle& picture) {
    if (node()) Kit::ShowSprite(GetNode().Find("Pages/Profile/ProfileBg/Mask/Photo"), picture);
}

void ProfileManager::ToggleStats(bool show) {
    SetPopUp("Stats", show);
    // Hiding needs no data and ends here; the lines are worked out afresh at each opening, so they
    // follow the current counts.
    if (!show || !progress_ || !node()) return;
    Node* panel = GetNode().Find("Stats/Panel");
    if (!panel) return;
    for (const StatLine& line : StatLines(progress_->winMatches)) {
        if (Node* text = panel->Find(line.path + "/Text"); text && text->text) text->text->content = line.text;
        if (Node* bar = panel->Find(line.path + "/Bar")) {
            if (!bar->fill) bar->fill.emplace();
            // A fill still running from an earlier opening is ended first; otherwise two tweens
            // would drive the same bar.
            Tweens::Kill(*bar);
            bar->fill->amount = 0;
            Tweens::Fill(*bar, line.fill, STATS_FILL_TIME);
        }
    }
}

void ProfileManager::OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                                           const std::string& errorText) {
    // Done before the answer is judged, so the loading cover goes away on failure too.
    Kit::HideLoading();
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    // An answer with a popupText stops here for every request type, KYC included, so the cases
    // below do not see it.
    if (!reply.popupText.empty()) return Kit::ShowOk(reply.popupText);
    const std::string message = Kit::MemberText(reply.json, "message");
    const auto success = Kit::SuccessValue(reply.json);
    GlobalGameManager* session = GlobalGameManager::instance;
    switch (type) {
        case RequestType::UpdateProfile:
            if (!message.empty()) Kit::ShowOk(message);
            // Anything but a success value of 1 leaves the account as it was; the edits stay
            // staged in updateProfileData and can be sent again.
            if (success != 1 || !session || !account_ || !progress_) return;
            account_->emailId = updateProfileData.email;
            account_->userName = updateProfileData.name;
            account_->mobileNo = updateProfileData.mobile;
            // Empty means no avatar was picked in this panel, so the current picture and its name
            // are kept.
            if (!selectedSprite.Empty()) {
                session->userProfileSprite = selectedSprite;
                progress_->profilePicture = selectedSprite.name;
            }
            session->SetPlayerPersonalDetails(*account_);
            session->SetPlayerProgressData(*progress_, true);
            // Redraws the labels from the account record, which now holds the accepted values.
            FillDetails();
            if (MainMenuStartup::instance) MainMenuStartup::instance->DownloadUserProfilePicture();
            break;
        case RequestType::ChangePassword:
            if (!message.empty()) Kit::ShowOk(message);
            if (success != 1 || !session || !account_) return;
            // Only now does the stored password change, so a refused request leaves the old one in
            // place and the pop-up open for another try.
            account_->password = changePasswordData.newPassword;
            session->SetPlayerPersonalDetails(*account_);
            SetPopUp("PasswordPopUp", false);
            break;
        case RequestType::Report:
            // For feedback the value 2, not 1, brings the thank-you text; any other value shows
            // the server's own message.
            Kit::ShowOk(success == 2 ? std::string(MSG_FEEDBACK_THANKS) : message);
            break;
        case RequestType::GetKycDetails:
        case RequestType::SetKycDetails:
        case RequestType::OtpVerification:
        case RequestType::ResendOtp:
            // The KYC part gets the reply already parsed, so it does not read the raw answer
            // again.
            OnKycAnswer(type, reply);
            break;
        default: break;
    }
}

}  // namespace zentari
