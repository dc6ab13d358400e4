#!/usr/bin/env python3
"""Writes assets/lang/en.pot, the English catalogue: every text the game shows, as the key the other
catalogues translate (assets/lang/README.md describes the format).

The texts come from the templates (text contents and input placeholders), from the code's message
constants and the literal texts it hands to pop-ups and toasts, and from COMPOSED below: the texts
the code builds from parts (amounts, names, dates), written as patterns with named parts.

    tools/lang/extract.py [--report DIR]   # DIR: a screenshot-all.sh folder; its drawn texts are added
"""
import argparse
import glob
import json
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Texts the code puts together; {name} stands for a part that is shown as it is (or, when the part
# is itself one of the game's texts, in the language).
COMPOSED = [
    "Amount : {amount}",
    # The question asked before a withdrawal leaves.
    "Withdraw {amount} to the bank account ending {digits}?",
    "Withdraw {amount} to the Paytm wallet of {number}?",
    "Withdraw {amount} to the UPI address {address}?",
    "Withdraw {amount} to your bank account?",
    "Maximum amount to deposit is {amount}",
    "Status : {status}",
    "Status : Success",
    "Status : Failed",
    "Transaction Id : {id}",
    "Date - {day}/{month}/{year}   Time - {hour}:{minute}:{second}",
    "Page {page}",
    "Table {table}",
    "{count} dice: 1 came up {one}x, 2 came up {two}x, 3 came up {three}x, 4 came up {four}x, 5 came up {five}x, 6 came up {six}x",
    "Match {index} of {total}",
    "Check failed: {why}.",
    "Classic Mode Win Matches {score}",
    "Quick Mode Win Matches {score}",
    "Average Win Matches {score}",
    "{why}. The details are saved on this phone.",
    # Why a dice check failed, as the result screen (capitalised) and Dice proof show it.
    "the server did not reveal its seed",
    "the server did not reveal its seed at the end of the match",
    "The server did not reveal its seed at the end of the match",
    "the revealed server seed does not match the commitment sent before the first roll",
    "The revealed server seed does not match the commitment sent before the first roll",
    "the revealed seeds are not listed once each in seat order",
    "The revealed seeds are not listed once each in seat order",
    "the server's commitment changed during the match",
    "The server's commitment changed during the match",
    "The reveal shows a different seed from the one you sent",
    "Your own seed was left out",
    "turn {turn} showed {seen}, the seeds give {computed}",
    "Turn {turn} showed {seen}, the seeds give {computed}",
    "turn {turn} is listed twice",
    "Online Players : {count}",
    "Minimum amount to deposit is {amount}",
    "Minimum amount to withdraw is {amount}",
    "Withdraw amount should be in between {low} to {high}",
    "Withdraw amount should be greater than or equals to {amount}",
    "Withdrawable Amount : {amount}",
    "Win {amount}",
    "You have login with {way} you cannot change your password",
    "This page cannot be opened here. Its address: {address}",
    "This page cannot be opened here. Its address is copied to the clipboard: {address}",
    "Authorization failed {reason} please login again to continue.",
    "{why} Please contact us to unblock your account",
    # Literal texts the code picks between, which the search below does not see.
    "You Lose",
    "LOSE",
    "Fetching your data...",
    "You can withdraw minimum of {low} and maximum {high}",
    "Minimum withdrawable amount is {amount}, you dont have sufficient balance to withdraw",
]

# Constants of the code that hold a text a player sees.
CONSTANT = re.compile(r'static constexpr (?:const char\*|std::string_view|char) ([A-Z_a-z0-9]+)(?:\[\])?\s*=\s*"((?:[^"\\]|\\.)+)"')
SHOWN = re.compile(r'^(MSG_|NOT_|NO_)|(_TEXT|_MESSAGE|_LINE|COPIED|FAILED|STOPPED)$')
# Literal texts handed straight to a pop-up, a toast or a label.
CALL = re.compile(r'\b(?:ShowOk|ShowToast|showToastMessage|ShowMessage|Show)\(\s*"((?:[^"\\]|\\.)+)"')
# Sentences a function returns or a table of a screen's rows holds ("Enter bank name").
SENTENCE = re.compile(r'(?<![A-Za-z_(])(?:return |\{|, )"([A-Z][a-z][^"\\/]* [^"\\/]*)"')
# Texts the game hands to other apps, not shown on its screens.
NOT_SHOWN = ("Download the Zentari Application", "Bearer ", "Secret Service")


def has_words(text):
    return re.search(r"[A-Za-z]{2}", text) is not None


def unescape(text):
    return text.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def template_texts():
    found = []
    def walk(node):
        for part, key in (("text", "content"), ("input", "placeholder")):
            value = (node.get(part) or {}).get(key)
            if value:
                found.append(value)
        for child in node.get("children", []):
            walk(child)
    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "templates", "*.json"))):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f))
    return found


def code_texts():
    found = []
    for path in sorted(glob.glob(os.path.join(ROOT, "src", "**", "*.*"), recursive=True)):
        if not path.endswith((".h", ".cpp")) or "/platform/" in path.replace(os.sep, "/") and "/device/" not in path:
            continue
        with open(path, encoding="utf-8") as f:
            source = f.read()
        for name, value in CONSTANT.findall(source):
            if SHOWN.search(name):
                found.append(unescape(value))
        found.extend(unescape(v) for v in CALL.findall(source))
        found.extend(unescape(v) for v in SENTENCE.findall(source) if not v.startswith(NOT_SHOWN))
    return found


def report_texts(folder):
    found = []
    for path in sorted(glob.glob(os.path.join(folder, "*.texts.jsonl"))):
        with open(path, encoding="utf-8") as f:
            for line in f:
                found.append(json.loads(line)["content"])
    return found


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--report")
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "lang", "en.pot"))
    args = parser.parse_args()
    texts = template_texts() + code_texts() + COMPOSED + (report_texts(args.report) if args.report else [])
    keys = []
    for text in texts:
        for line in text.split("\n"):
            if has_words(line) and line not in keys:
                keys.append(line)
    with open(args.out, "w", encoding="utf-8") as out:
        out.write("# The English texts of the Zentari client: the keys every other catalogue translates.\n"
                  "# Made by tools/lang/extract.py; the format is described in assets/lang/README.md.\n"
                  'msgid ""\nmsgstr "Language: en\\nLanguage-Name: English\\n"\n')
        for key in sorted(keys, key=str.lower):
            out.write("\nmsgid " + quote(key) + '\nmsgstr ""\n')
    print(f"{len(keys)} texts in {os.path.relpath(args.out, ROOT)}")


if __name__ == "__main__":
    main()
