#!/usr/bin/env python3
"""Writes the templates of the identity-check and withdrawal screens: the KYC screen and the
redeem screen (assets/templates/*.json), and the KYC page of the tabbed profile screen, which
profile_screens.py places in its template. Standard library only; the output is deterministic."""
import argparse
import json
import os

from profile_screens import (DARK, GREY, WHITE, PALE, node, text, pic, label, button, round_button, field,
                             frame, detail_row)

GREEN = "#1B8F4C"


def note(name, pos, size, content, fs=32, color=GREY):
    return node(name, pos, size, text=text(content, fs, color, False, "center", wrap=True))


def spinner(name, pos, caption="Loading picture...", active=False):
    return node(name, pos, (400, 200), active=active, children=[
        node("Spinner", (0, 30), (90, 90), picture=pic("art/UI/Spinner.png", raycast=False)),
        label("Text", (0, -50), (400, 50), caption, 30, GREY),
    ])


def picture_slot(name, pos, size, event, caption):
    w, h = size
    return node(name, pos, size, picture=pic("art/UI/InputField.png"), button={"event": event}, children=[
        label("Label", (0, h / 2 - 36), (w - 30, 44), caption, 26, GREY, True),
        node("Placeholder", (0, -10), (120, 120), picture=pic("art/Icons/gallery.png", raycast=False)),
        label("Hint", (0, -h / 2 + 34), (w - 30, 40), "Tap to choose", 26, GREY),
        node("Picture", (0, -20), (w - 40, h - 110), active=False,
             picture={"path": "art/UI/InputField.png", "preserveAspect": True, "raycast": False}),
        spinner("Loading", (0, -20)),
    ])


def kyc_screen():
    doc = node("Document", (0, 340), (860, 420), picture=pic("art/UI/InputField.png", raycast=False), children=[
        node("defaultImage", (0, 20), (820, 380), children=[
            node("Icon", (0, 50), (150, 150), picture=pic("art/Icons/card.png", raycast=False)),
            note("Text", (0, -90), (760, 90), "No document picture yet. Choose a picture of your Aadhaar or PAN card.", 30),
        ]),
        node("documentImage", (0, 0), (820, 390), active=False,
             picture={"path": "art/UI/InputField.png", "preserveAspect": True, "raycast": False}),
        spinner("imageLoadingScreen", (0, 0)),
    ])
    rows = [("accountHolderName", "standard", "Account holder name", 60),
            ("accountNo", "pin", "Account number", 20),
            ("ifscCode", "standard", "IFSC code", 11),
            ("bankName", "standard", "Bank name", 60),
            ("bankCity", "standard", "Bank city", 60)]
    fields = [field(n, (0, -60 - i * 118), (820, 104), kind, ph, limit, 36)
              for i, (n, kind, ph, limit) in enumerate(rows)]
    panel = node("Panel", (0, -40), (1000, 1560), picture=pic("art/Popup/Panel.png"), children=[
        node("kycStatus", (0, 650), (900, 120), text=text("Status : Pending", 34, DARK, True, "center", wrap=True)),
        doc,
        button("pickImage", (0, 75), (620, 110), "pickImage", "Choose Aadhaar or PAN picture", "art/Buttons/Blue.png", 34),
    ] + fields + [
        button("submit", (0, -680), (600, 130), "submit", "Submit"),
    ])
    return frame("KYC", "KYC", [panel])


def small_button(name, pos, event, caption, art="art/Buttons/Blue.png", width=300):
    return button(name, pos, (width, 100), event, caption, art, 32)


def value_row(name, y, caption, status=True):
    children = [
        label("Caption", (-250, 24), (340, 44), caption, 28, GREY, False, "left"),
        label("Text", (-250, -24), (340, 52), "", 34, DARK, True, "left"),
    ]
    if status:
        children.append(label("Status", (170, 0), (300, 52), "Pending", 32, "#C77700", True, "right"))
    return node(name, (0, y), (860, 130), picture=pic("art/UI/InputField.png", raycast=False), children=children)


def kyc_page():
    details = node("Details", children=[
        label("Title", (0, 610), (860, 70), "Identity Check", 46, DARK, True),
        note("Intro", (0, 530), (860, 80), "Withdrawals need a verified mobile number, one verified document and your bank account.", 28),
        value_row("Mobile", 400, "Mobile number"),
        round_button("EditMobile", (375, 400), "edit_mobile", "art/Buttons/Round_edit.png", 80),
        value_row("Adhar", 250, "Aadhaar card", status=False),
        value_row("Pan", 110, "PAN card", status=False),
        label("DocumentCaption", (-180, -10), (500, 50), "Document status", 30, GREY, False, "left"),
        label("DocumentStatus", (170, -10), (300, 52), "Pending", 32, "#C77700", True, "right"),
        value_row("Bank", -130, "Bank account"),
        small_button("AdharButton", (-300, -310), "kyc_adhar", "Aadhaar", "art/Buttons/Blue.png", 280),
        small_button("PanButton", (0, -310), "kyc_pan", "PAN", "art/Buttons/Blue.png", 280),
        small_button("BankButton", (300, -310), "kyc_bank", "Bank", "art/Buttons/Blue.png", 280),
        note("Hint", (0, -450), (860, 90), "Submit Aadhaar or PAN (one document), then your bank details. A reviewer checks each part.", 28),
    ])
    change = node("MobileChangeOrVerify", active=False, children=[
        label("Title", (0, 560), (860, 70), "Mobile Number", 46, DARK, True),
        node("Icon", (0, 380), (160, 160), picture=pic("art/Icons/user.png", raycast=False)),
        note("Text", (0, 220), (820, 100), "Verify your number with a one-time code, or change it.", 32),
        button("Verify", (0, 60), (600, 120), "show_verify_mobile", "Verify Number", fs=38),
        button("Change", (0, -90), (600, 120), "kyc_add_mobile", "Change Number", "art/Buttons/Blue.png", 38),
        small_button("Back", (0, -250), "kyc_details", "Back"),
    ])
    enter = node("EnterMobile", active=False, children=[
        label("Title", (0, 560), (860, 70), "New Mobile Number", 46, DARK, True),
        note("Text", (0, 420), (820, 100), "Enter your 10-digit mobile number.", 32),
        field("Mobile", (0, 260), (780, 120), "phone", "10-digit mobile number", 10),
        button("Submit", (0, 80), (600, 120), "kyc_submit_mobile", "Submit", fs=38),
        small_button("Back", (0, -80), "kyc_details", "Back"),
    ])
    otp = node("MobileOtpVerification", active=False, children=[
        label("Title", (0, 560), (860, 70), "Verify Mobile Number", 46, DARK, True),
        note("Text", (0, 420), (820, 100), "Enter the one-time code sent to your mobile number.", 32),
        field("OTP", (0, 260), (600, 120), "pin", "One-time code", 6),
        button("Submit", (0, 80), (600, 120), "submit_otp", "Verify", fs=38),
        small_button("Resend", (-170, -80), "resend_otp", "Resend Code", "art/Buttons/Blue.png"),
        small_button("Back", (170, -80), "kyc_details", "Back"),
    ])
    adhar = node("Adhar", active=False, children=[
        label("Title", (0, 610), (860, 70), "Aadhaar Card", 46, DARK, True),
        detail_row("AdharNo", 480, "Aadhaar no.", "edit_adhar_no"),
        picture_slot("AdharFront", (-220, 170), (420, 440), "choose_adhar_front", "Adhar Front (max size 500kb)"),
        picture_slot("AdharBack", (220, 170), (420, 440), "choose_adhar_back", "Adhar Back (max size 500kb)"),
        node("Status", (0, -150), (860, 120), text=text("Status : Pending", 32, DARK, True, "center", wrap=True)),
        button("Submit", (0, -300), (560, 120), "submit_adhar_details", "Submit Aadhaar", fs=38),
        small_button("Back", (0, -440), "kyc_details", "Back"),
    ])
    pan = node("Pan", active=False, children=[
        label("Title", (0, 610), (860, 70), "PAN Card", 46, DARK, True),
        detail_row("PanNo", 480, "PAN no.", "edit_pan_no"),
        picture_slot("PanFront", (0, 170), (560, 440), "choose_pan", "Pan Front (max size 500kb)"),
        node("Status", (0, -150), (860, 120), text=text("Status : Pending", 32, DARK, True, "center", wrap=True)),
        button("Submit", (0, -300), (560, 120), "submit_pan_details", "Submit PAN", fs=38),
        small_button("Back", (0, -440), "kyc_details", "Back"),
    ])
    bank = node("BankDetails", active=False, children=[
        label("Title", (0, 610), (860, 70), "Bank Details", 46, DARK, True),
        node("Status", (0, 500), (860, 110), text=text("Status : Pending", 32, DARK, True, "center", wrap=True)),
        detail_row("AccountHolderName", 360, "Holder", "edit_account_holder_name"),
        detail_row("AccountNo", 225, "Account no.", "edit_account_no"),
        detail_row("IFSC", 90, "IFSC", "edit_ifsc"),
        detail_row("BankName", -45, "Bank", "edit_bank_name"),
        detail_row("Bank_Address", -180, "Address", "edit_bank_address"),
        button("Submit", (0, -340), (560, 120), "submit_bank_details", "Submit Bank Details", fs=36),
        small_button("Back", (0, -480), "kyc_details", "Back"),
    ])
    return node("Kyc", active=False, children=[details, change, enter, otp, adhar, pan, bank])


def redeem_screen():
    menu = node("WithdrawalScreen", children=[
        node("Panel", (0, 120), (920, 1100), picture=pic("art/Popup/Panel.png"), children=[
            node("Icon", (0, 410), (140, 140), picture=pic("art/Icons/money.png", raycast=False)),
            label("Caption", (0, 290), (800, 60), "Redeemable amount", 38, GREY, True),
            label("Amount", (0, 215), (800, 90), "0", 64, GREEN, True),
            button("Paytm", (0, 60), (680, 130), "Paytm", "Paytm Wallet", fs=42),
            button("Bank", (0, -100), (680, 130), "bankTransfer", "Bank Transfer", "art/Buttons/Blue.png", 42),
            button("History", (0, -260), (680, 130), "withdralHistory", "Withdrawal History", "art/Buttons/Success.png", 40),
            note("Note", (0, -420), (800, 100), "Bank transfers need approved KYC. Paytm needs a 10-digit mobile number linked to the wallet.", 28),
        ]),
    ])
    paytm = node("PaytmScreen", active=False, children=[
        node("Panel", (0, 120), (920, 1000), picture=pic("art/Popup/Panel.png"), children=[
            label("Title", (0, 400), (800, 80), "Paytm Wallet", 52, DARK, True),
            note("Desc", (0, 310), (800, 80), "Minimum amount 50", 32),
            field("Amount", (0, 170), (780, 120), "decimal", "Enter amount", 10),
            field("Mobile", (0, 20), (780, 120), "phone", "Paytm mobile number", 10),
            button("Submit", (0, -160), (600, 130), "PaytmWithdraw", "Withdraw"),
        ]),
    ])
    bank_rows = [("AccountHolderName", "Account holder"), ("AccountNumber", "Account no."),
                 ("BankName", "Bank"), ("IfscCode", "IFSC")]
    rows = []
    for i, (n, caption) in enumerate(bank_rows):
        y = 60 - i * 110
        rows.append(node(n + "Row", (0, y), (780, 100), picture=pic("art/UI/InputField.png", raycast=False), children=[
            label("Caption", (-250, 0), (260, 50), caption, 28, GREY, False, "left"),
            node(n, (120, 0), (480, 80), input={"contentType": "standard", "placeholder": "-", "limit": 60},
                 text=text("", 32, DARK, True, "left", wrap=False)),
        ]))
    bank = node("BanktransferScreen", active=False, children=[
        node("Panel", (0, 80), (920, 1300), picture=pic("art/Popup/Panel.png"), children=[
            label("Title", (0, 560), (800, 80), "Bank Transfer", 52, DARK, True),
            note("Desc", (0, 470), (800, 80), "Minimum amount 100", 32),
            field("Amount", (0, 340), (780, 120), "decimal", "Enter amount", 10),
            label("BankCaption", (0, 190), (780, 50), "Your bank account", 32, GREY, True, "left"),
        ] + rows + [
            small_button("EditBank", (0, -400), "kyc_bank", "Change Bank Details", "art/Buttons/Blue.png", 420),
            button("Submit", (0, -550), (600, 130), "BankWithdraw", "Withdraw"),
        ]),
    ])
    history = node("WithdrawalHistoryScreen", active=False, children=[
        node("Panel", (0, 120), (920, 800), picture=pic("art/Popup/Panel.png"), children=[
            node("Icon", (0, 200), (160, 160), picture=pic("art/Icons/history.png", raycast=False)),
            label("Title", (0, 60), (800, 80), "Withdrawal History", 48, DARK, True),
            note("Note", (0, -100), (800, 160), "Every withdrawal is listed in your transaction history: My Account, then Transaction History.", 32),
        ]),
    ])
    return frame("RedeemAmount", "Redeem", [menu, paytm, bank, history])


TEMPLATES = {
    "menu_kyc": kyc_screen,
    "menu_redeem": redeem_screen,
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
