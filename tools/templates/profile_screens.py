#!/usr/bin/env python3
"""Writes the templates of the account screens: the profile menu, the profile screen, the tabbed
profile screen, the transaction history and the leaderboard (assets/templates/*.json).
Standard library only; the output is deterministic."""
import argparse
import json
import os

DARK = "#2B2D42"
GREY = "#5C6378"
WHITE = "#FFFFFF"
PALE = "#C9CCF5"
GOLD = "#FFD45C"


def node(name, pos=None, size=None, **parts):
    n = {"name": name}
    if pos is not None:
        n["position"] = list(pos)
    if size is not None:
        n["size"] = list(size)
    children = parts.pop("children", None)
    n.update(parts)
    if children:
        n["children"] = children
    return n


def text(content, size=36, color=DARK, bold=False, align="center", wrap=None):
    t = {"content": content, "fontSize": size, "color": color, "bold": bold, "align": align}
    if wrap is not None:
        t["wrap"] = wrap
    return t


def pic(path, color=None, raycast=None):
    p = {"path": path}
    if color:
        p["color"] = color
    if raycast is not None:
        p["raycast"] = raycast
    return p


def label(name, pos, size, content, fs=36, color=DARK, bold=False, align="center"):
    return node(name, pos, size, text=text(content, fs, color, bold, align, wrap=False))


def button(name, pos, size, event, caption, art="art/Buttons/Primary.png", fs=42, color=WHITE):
    return node(name, pos, size, picture=pic(art), button={"event": event},
                children=[label("Label", (0, 4), (size[0] - 40, size[1] - 20), caption, fs, color, True)])


def round_button(name, pos, event, art, size=120):
    return node(name, pos, (size, size), picture=pic(art), button={"event": event})


def field(name, pos, size, kind, placeholder, limit, fs=40):
    return node(name, pos, size, picture=pic("art/UI/InputField.png"),
                input={"contentType": kind, "placeholder": placeholder, "limit": limit},
                text=text("", fs, DARK, False, "left", wrap=False))


def frame(name, title, children):
    return node(name, size=(1080, 1920), children=[
        node("Background", size=(1080, 1920), picture=pic("art/Background/MenuBackground.png")),
        node("Header", (0, 830), (760, 130), picture=pic("art/Popup/Header.png", raycast=False),
             children=[label("Title", (0, 2), (700, 100), title, 54, WHITE, True)]),
        round_button("Back", (-450, 830), "back", "art/Buttons/Round_back.png"),
    ] + children)


def dim(name, children, active=False):
    return node(name, size=(1080, 1920), active=active, children=[
        node("Dim", size=(1080, 1920), picture=pic("art/Popup/Dim.png")),
    ] + children)


def avatar(name, pos, size, photo_path="art/Avatars/Avatar_0.png", event=None):
    extra = {"button": {"event": event}} if event else {}
    return node(name, pos, (size, size), picture=pic("art/Seat/AvatarFrame.png"), **extra, children=[
        node("Mask", size=(size * 0.84, size * 0.84), children=[
            node("Photo", size=(size * 0.84, size * 0.84), picture=pic(photo_path, raycast=False)),
        ]),
    ])


def avatar_popup(name, close_event):
    cells = []
    for i in range(8):
        x = -300 + (i % 4) * 200
        y = 150 - (i // 4) * 230
        cells.append(node(f"Avatar_{i}", (x, y), (180, 180), picture=pic("art/Seat/AvatarFrame.png"),
                          button={"event": "avatar"}, children=[
                              node("Photo", size=(152, 152), picture=pic(f"art/Avatars/Avatar_{i}.png", raycast=False)),
                          ]))
    return dim(name, [
        node("Panel", (0, 0), (920, 680), picture=pic("art/Popup/Panel.png"), children=[
            label("Title", (0, 260), (800, 80), "Choose your avatar", 50, DARK, True),
            node("Grid", (0, -40), (880, 500), children=cells),
            round_button("Close", (400, 280), close_event, "art/Buttons/Round_close.png", 100),
        ]),
    ])


def password_popup(name, fields, submit_event, close_event):
    old, new, confirm = fields
    return dim(name, [
        node("Panel", (0, 0), (920, 900), picture=pic("art/Popup/Panel.png"), children=[
            label("Title", (0, 350), (800, 80), "Change Password", 50, DARK, True),
            field(old, (0, 200), (780, 120), "password", "Old password", 30),
            field(new, (0, 50), (780, 120), "password", "New password", 30),
            field(confirm, (0, -100), (780, 120), "password", "Confirm new password", 30),
            button("Submit", (0, -290), (560, 130), submit_event, "Change Password"),
            round_button("Close", (400, 390), close_event, "art/Buttons/Round_close.png", 100),
        ]),
    ])


def menu_row(name, y, event, icon, caption, art="art/UI/Card.png"):
    return node(name, (0, y), (820, 128), picture=pic(art), button={"event": event}, children=[
        node("Icon", (-330, 0), (76, 76), picture=pic(f"art/Icons/White/{icon}.png", raycast=False)),
        label("Label", (40, 2), (600, 80), caption, 42, WHITE, True, "left"),
    ])


def profile_menu():
    rows = [
        ("Profile", "profile", "user", "My Profile"),
        ("Kyc", "kyc", "card", "KYC Verification"),
        ("Support", "support", "support", "Support"),
        ("Transactions", "transactions", "history", "Transaction History"),
        ("ChangePassword", "changePassword", "lock", "Change Password"),
    ]
    children = [avatar("Avatar", (0, 535), 200),
                label("Name", (0, 385), (800, 80), "Guest", 48, DARK, True),
                label("Mobile", (0, 320), (800, 56), "", 34, GREY)]
    for i, (n, e, icon, cap) in enumerate(rows):
        children.append(menu_row(n, 185 - i * 150, e, icon, cap))
    children.append(menu_row("Logout", 185 - 5 * 150, "logout", "logout", "Logout", "art/Buttons/Danger.png"))
    return frame("PlayerProfileMenu", "My Account", [
        # Tall enough for margins above the picture and below the last row.
        node("Panel", (0, -50), (940, 1500), picture=pic("art/Popup/Panel.png"), children=children),
        password_popup("ChangePasswordPopUp", ("OldPassword", "NewPassword", "ConfirmPassword"),
                       "submitChangePassword", "changePasswordBack"),
    ])


def stat_box(name, pos, caption, icon):
    return node(name, pos, (300, 150), picture=pic("art/UI/InputField.png", "#1E2360"), children=[
        node("Icon", (-100, 0), (64, 64), picture=pic(f"art/Icons/{icon}.png", raycast=False)),
        label("Caption", (40, 30), (190, 44), caption, 28, PALE, False),
        label("Value", (40, -22), (190, 60), "0", 42, WHITE, True),
    ])


def profile_screen():
    top = node("Top", (0, 540), (1000, 420), picture=pic("art/UI/Card.png"), children=[
        avatar("Avatar", (-320, 40), 240),
        round_button("Edit", (-220, -60), "changePhoto", "art/Buttons/Round_edit.png", 90),
        label("LevelCaption", (-20, 130), (200, 70), "Level", 46, PALE, True, "left"),
        label("Level", (260, 130), (280, 70), "1", 46, WHITE, True, "left"),
        node("LevelBar", (160, 60), (560, 40), picture=pic("art/UI/ProgressBg.png", raycast=False), children=[
            node("Fill", size=(548, 30), picture=pic("art/UI/ProgressFill.png", raycast=False),
                 fill={"amount": 0, "method": "horizontal"}),
        ]),
        node("Wins", (20, -90), (260, 130), children=[
            label("Caption", (0, 30), (260, 44), "Won", 30, PALE),
            label("Value", (0, -20), (260, 60), "0", 46, WHITE, True),
        ]),
        node("Losses", (300, -90), (260, 130), children=[
            label("Caption", (0, 30), (260, 44), "Lost", 30, PALE),
            label("Value", (0, -20), (260, 60), "0", 46, WHITE, True),
        ]),
    ])
    panel = node("Panel", (0, -310), (1000, 1180), picture=pic("art/Popup/Panel.png"), children=[
        stat_box("Coins", (-170, 440), "Coins", "coin"),
        stat_box("Bonus", (170, 440), "Bonus", "gift"),
        label("NameCaption", (-20, 310), (780, 50), "Name", 32, GREY, False, "left"),
        field("UserName", (0, 230), (820, 110), "standard", "Your name", 30),
        label("EmailCaption", (-20, 140), (780, 50), "E-mail", 32, GREY, False, "left"),
        field("Email", (0, 60), (820, 110), "email", "Your e-mail address", 60),
        label("MobileCaption", (-20, -30), (780, 50), "Mobile number", 32, GREY, False, "left"),
        field("Mobile", (0, -110), (820, 110), "phone", "10-digit mobile number", 10),
        button("Update", (0, -300), (600, 130), "updateProfile", "Update Profile"),
        button("Account", (0, -450), (600, 110), "account", "Statistics & Account", "art/Buttons/Blue.png", 38),
    ])
    return frame("Profile", "Profile", [top, panel, avatar_popup("AvatarsPopUp", "closeAvatar")])


def history_screen():
    return frame("TransactionHistory", "Transaction History", [
        button("DiceProof", (0, 690), (420, 96), "dice_proof", "Dice proof", "art/Buttons/Secondary.png", 36, "#4B3FC4"),
        node("Panel", (0, -70), (1000, 1380), picture=pic("art/Popup/Panel.png"), children=[
            label("Empty", (0, 0), (800, 80), "", 38, GREY),
        ]),
        node("List", (0, -40), (940, 1260), clip=True, scroll={"contentHeight": 0, "content": "Content"},
             children=[node("Content", (0, 630), (940, 10))]),
        button("Prev", (-330, -850), (320, 120), "prev_history", "Previous", "art/Buttons/Blue.png", 38),
        label("Page", (0, -850), (280, 70), "Page 1", 40, WHITE, True),
        button("Next", (330, -850), (320, 120), "next_history", "Next", fs=38),
    ])


def history_row():
    return node("HistoryRow", size=(900, 196), picture=pic("art/UI/Card.png"), children=[
        label("Amount", (-190, 46), (460, 60), "Amount : ", 38, WHITE, True, "left"),
        label("Status", (230, 46), (380, 56), "Status : ", 32, "#7CF29A", True, "right"),
        label("Date", (0, -14), (820, 50), "Date - ", 30, PALE, False, "left"),
        label("Id", (0, -60), (820, 46), "Transaction Id : ", 28, PALE, False, "left"),
    ])


def leaderboard_screen():
    return frame("LeaderBoard", "Leaderboard", [
        node("Panel", (0, -40), (1000, 1560), picture=pic("art/Popup/Panel.png"), children=[
            node("Trophy", (0, 650), (120, 120), picture=pic("art/Icons/trophy.png", raycast=False)),
            label("Rank", (-330, 560), (120, 50), "Rank", 32, GREY, True),
            label("Name", (-40, 560), (420, 50), "Player", 32, GREY, True, "left"),
            label("Balance", (300, 560), (300, 50), "Balance", 32, GREY, True, "right"),
        ]),
        node("List", (0, -150), (940, 1220), clip=True, scroll={"contentHeight": 0, "content": "Content"},
             children=[node("Content", (0, 610), (940, 10))]),
    ])


def leaderboard_row():
    return node("LeaderRow", size=(920, 140), picture=pic("art/UI/Card.png"), children=[
        node("Medal", (-405, 4), (64, 64), picture=pic("art/Icons/crown.png", raycast=False)),
        label("Rank", (-330, 0), (90, 64), "1", 40, WHITE, True),
        label("Name", (-50, 0), (400, 64), "", 40, WHITE, True, "left"),
        node("Coin", (180, 0), (56, 56), picture=pic("art/Icons/coin.png", raycast=False)),
        label("Balance", (320, 0), (220, 64), "0", 40, GOLD, True, "right"),
    ])


def detail_row(name, y, caption, event):
    return node(name, (0, y), (860, 120), picture=pic("art/UI/InputField.png"), children=[
        label("Caption", (-270, 0), (260, 56), caption, 32, GREY, False, "left"),
        label("Text", (90, 0), (480, 60), "", 38, DARK, True, "left"),
        round_button("Edit", (370, 0), event, "art/Buttons/Round_edit.png", 90),
    ])


def stats_panel():
    blocks = []
    modes = [("Offline", "Practice"), ("Online", "Online"), ("PlayWithFriends", "Play With Friends"),
             ("Tournament", "Tournament")]
    for m, (prefix, caption) in enumerate(modes):
        y = 480 - m * 330
        lines = [label("Heading", (0, 110), (820, 56), caption, 38, DARK, True, "left")]
        for k, line in enumerate(["Classic", "Quick", "Average"]):
            ly = 50 - k * 85
            lines.append(node(line, (0, ly), (820, 80), children=[
                label("Text", (0, 14), (820, 44), "", 28, GREY, False, "left"),
                node("Track", (0, -22), (820, 22), picture=pic("art/UI/ProgressBg.png", raycast=False)),
                node("Bar", (0, -22), (812, 16), picture=pic("art/UI/ProgressFill.png", raycast=False),
                     fill={"amount": 0, "method": "horizontal"}),
            ]))
        blocks.append(node(prefix, (0, y), (860, 320), children=lines))
    return dim("Stats", [
        node("Panel", (0, -20), (960, 1560), picture=pic("art/Popup/Panel.png"), children=[
            label("Title", (0, 700), (800, 80), "Player Statistics", 50, DARK, True),
            round_button("Close", (420, 720), "close_player_stats", "art/Buttons/Round_close.png", 100),
        ] + blocks),
    ])


def field_popup():
    return dim("FieldPopUp", [
        node("Panel", (0, 0), (920, 700), picture=pic("art/Popup/Panel.png"), children=[
            label("Heading", (0, 250), (800, 80), "", 50, DARK, True),
            node("Description", (0, 140), (800, 100), text=text("", 34, GREY)),
            field("Field", (0, 10), (780, 120), "standard", "", 60),
            button("Submit", (0, -170), (520, 130), "submit_field", "Submit"),
            round_button("Close", (400, 290), "back_field", "art/Buttons/Round_close.png", 100),
        ]),
    ])


def tab(name, x, event, caption):
    return node(name, (x, 0), (250, 100), picture=pic("art/UI/TabOff.png"), button={"event": event},
                children=[label("Label", (0, 2), (230, 70), caption, 32, WHITE, True)])


def tabbed_profile():
    profile = node("Profile", children=[
        node("ProfileBg", (0, 440), (280, 280), picture=pic("art/Seat/AvatarFrame.png"), button={"event": "change_photo"},
             children=[node("Mask", size=(236, 236), children=[
                 node("Photo", size=(236, 236), picture=pic("art/Avatars/Avatar_0.png", raycast=False))])]),
        detail_row("UserName", 200, "Name", "change_user_name"),
        detail_row("EmailId", 60, "E-mail", "change_email"),
        detail_row("PhoneNo", -80, "Mobile", "change_mobile"),
        button("ViewStats", (-220, -240), (400, 120), "view_stats", "Statistics", "art/Buttons/Blue.png", 38),
        button("UpdateProfile", (220, -240), (400, 120), "update_profile", "Save", fs=38),
        button("ChangePassword", (-220, -390), (400, 120), "change_password", "Password", "art/Buttons/Success.png", 38),
        button("Logout", (220, -390), (400, 120), "logout", "Logout", "art/Buttons/Danger.png", 38),
    ])
    transactions = node("Transactions", active=False, children=[
        node("Icon", (0, 250), (200, 200), picture=pic("art/Icons/history.png", raycast=False)),
        node("Note", (0, 60), (800, 120), text=text("Every deposit, withdrawal, entry fee and prize of your account.", 36, GREY)),
        button("Open", (0, -120), (560, 130), "open_history", "Open History"),
    ])
    from kyc_screens import kyc_page  # its own file; it builds on the helpers above
    kyc = kyc_page()
    support = node("Support", active=False, children=[
        label("Caption", (0, 400), (800, 70), "Write your queries or ideas", 40, DARK, True),
        node("Text", (0, 120), (820, 420), picture=pic("art/UI/InputField.png"),
             input={"contentType": "standard", "placeholder": "Your message", "limit": 500},
             text=text("", 36, DARK, False, "left")),
        button("Submit", (0, -220), (520, 130), "submit_feedback", "Send"),
    ])
    return frame("ProfileTabs", "Account", [
        node("Tabs", (0, 690), (1020, 110), children=[
            tab("Profile", -380, "profile", "Profile"),
            tab("Transactions", -127, "transactions", "History"),
            tab("Kyc", 127, "kyc", "KYC"),
            tab("Support", 380, "support", "Support"),
        ]),
        node("Pages", (0, -120), (1000, 1400), picture=pic("art/Popup/Panel.png"),
             children=[profile, transactions, kyc, support]),
        field_popup(),
        stats_panel(),
        avatar_popup("AvatarPopUp", "close_photo"),
        password_popup("PasswordPopUp", ("OldPassword", "NewPassword", "ConfirmPassword"),
                       "submit_password", "cancel_change_password"),
    ])


TEMPLATES = {
    "menu_profile_menu": profile_menu,
    "menu_profile": profile_screen,
    "menu_profile_tabs": tabbed_profile,
    "menu_history": history_screen,
    "menu_history_row": history_row,
    "menu_leaderboard": leaderboard_screen,
    "menu_leaderboard_row": leaderboard_row,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "templates"))
    args = parser.parse_args()
    for name, make in TEMPLATES.items():
        with open(os.path.join(args.out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(make(), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
