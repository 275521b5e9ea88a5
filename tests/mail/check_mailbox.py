#!/usr/bin/env python3
"""Reads a mailbox that quire exported with Python's own mail readers and compares every
message with what the test expects.

usage: check_mailbox.py (--mbox FILE | --eml DIR) EXPECTED.json

EXPECTED.json is a list of messages, each with "from" [name, address], "to" (the same or
null), "subject", "date" ("YYYY-MM-DD HH:MM:SS" or null), "body", "kind", "source",
"forum", "section" (null when absent) and "reply_to" (the index of the message that starts
its thread, or null). Prints "OK n" or the differences, and exits 0 or 1.
"""
import email
import email.policy
import json
import mailbox
import os
import re
import sys

FROM_QUOTED = re.compile(rb"^>(>*From )", re.MULTILINE)


def mboxrd_messages(path):
    """The messages of an mboxrd file as bytes, with the From quoting undone."""
    box = mailbox.mbox(path, create=False)
    try:
        for key in box.keys():
            yield FROM_QUOTED.sub(rb"\1", box.get_bytes(key))
    finally:
        box.close()


def eml_messages(path, problems):
    names = sorted(os.listdir(path))
    for index, name in enumerate(names):
        if name != "%04d.eml" % (index + 1):
            problems.append("unexpected file %s in %s" % (name, path))
        with open(os.path.join(path, name), "rb") as f:
            raw = f.read()
        if re.search(rb"(?<!\r)\n", raw) or re.search(rb"\r(?!\n)", raw):
            problems.append("%s: a line does not end in CR LF" % name)
        yield raw


def defects_of(message):
    found = [type(d).__name__ for d in message.defects]
    for name, value in message.items():
        found += ["%s: %s" % (name, type(d).__name__) for d in getattr(value, "defects", ())]
    return found


def mailbox_of(header):
    if header is None:
        return None
    addresses = header.addresses
    if len(addresses) != 1:
        return ["<%d addresses>" % len(addresses), str(header)]
    return [addresses[0].display_name, addresses[0].addr_spec]


def text_or_none(message, name):
    value = message[name]
    return None if value is None else str(value)


def compare(index, raw, want, ids, problems):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    where = "message %d (%s)" % (index + 1, want["subject"])
    for defect in defects_of(message):
        problems.append("%s: defect %s" % (where, defect))
    date = message["Date"]
    got = {
        "from": mailbox_of(message["From"]),
        "to": mailbox_of(message["To"]),
        "subject": str(message["Subject"]),
        "date": None if date is None else date.datetime.strftime("%Y-%m-%d %H:%M:%S"),
        "body": message.get_content().replace("\r\n", "\n"),
        "kind": text_or_none(message, "X-Quire-Kind"),
        "source": text_or_none(message, "X-Quire-Source"),
        "forum": text_or_none(message, "X-Quire-Forum"),
        "section": text_or_none(message, "X-Quire-Section"),
    }
    if date is not None and date.datetime.tzinfo is not None:
        problems.append("%s: the date has a zone, -0000 means none" % where)
    for key, value in got.items():
        if value != want[key]:
            problems.append("%s: %s is %r, expected %r" % (where, key, value, want[key]))
    ids.append(str(message["Message-ID"]))
    reply_to = want["reply_to"]
    if reply_to is None:
        if message["In-Reply-To"] is not None:
            problems.append("%s: has In-Reply-To" % where)
    elif reply_to < len(ids):
        for name in ("In-Reply-To", "References"):
            if str(message[name]) != ids[reply_to]:
                problems.append("%s: %s is %s, expected %s" % (where, name, message[name], ids[reply_to]))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("--mbox", "--eml"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[3], encoding="utf-8") as f:
        expected = json.load(f)
    problems = []
    if sys.argv[1] == "--mbox":
        raws = list(mboxrd_messages(sys.argv[2]))
    else:
        raws = list(eml_messages(sys.argv[2], problems))
    if len(raws) != len(expected):
        problems.append("%d messages, expected %d" % (len(raws), len(expected)))
    ids = []
    for index, (raw, want) in enumerate(zip(raws, expected)):
        compare(index, raw, want, ids, problems)
    if len(set(ids)) != len(ids):
        problems.append("Message-IDs repeat: %s" % ids)
    for problem in problems:
        print(problem)
    if not problems:
        print("OK %d" % len(raws))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
