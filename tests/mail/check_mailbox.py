#!/usr/bin/env python3
"""Reads a mailbox that quire exported with Python's own mail readers and compares every
message with what the test expects.

usage: check_mailbox.py (--mbox FILE | --eml DIR | --maildir DIR) [--unread] EXPECTED.json

EXPECTED.json is a list of messages, each with "from" [name, address], "to" (the same or
null), "subject", "date" ("YYYY-MM-DD HH:MM:SS" or null), "body", "kind", "source",
"forum", "section" (null when absent) and "reply_to" (the index of the message that starts
its thread, or null), and optionally "date_from" (the X-Quire-Date-From value or null),
"received", "damaged". Every message must have a Date and parseable addresses, and be
read (Status RO, the Maildir flag S) unless --unread. Prints "OK n" or the differences,
and exits 0 or 1.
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


def maildir_messages(path, unread, problems):
    """The messages of a Maildir in the order of their unique names."""
    for sub in ("cur", "new", "tmp"):
        if not os.path.isdir(os.path.join(path, sub)):
            problems.append("%s has no %s" % (path, sub))
    box = mailbox.Maildir(path, factory=None, create=False)
    for key in sorted(box.keys()):
        message = box.get_message(key)
        flags = message.get_flags()
        if message.get_subdir() != "cur" or flags != ("" if unread else "S"):
            problems.append("%s: in %s with flags %r" % (key, message.get_subdir(), flags))
        raw = box.get_bytes(key)
        if b"\r" in raw:
            problems.append("%s: a CR in a Maildir message" % key)
        yield raw


def eml_messages(path, problems):
    names = sorted(os.listdir(path))
    width = max(4, len(str(len(names))))
    for index, name in enumerate(names):
        if name != "%0*d.eml" % (width, index + 1):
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


def check_state(message, where, fmt, unread, problems):
    if fmt == "--maildir":
        return
    state = (message["Status"], message["X-Mozilla-Status"])
    if state != ((None, None) if unread else ("RO", "0001")):
        problems.append("%s: read state %r" % (where, state))


def compare(index, raw, want, ids, problems, fmt, unread):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    where = "message %d (%s)" % (index + 1, want["subject"])
    for defect in defects_of(message):
        problems.append("%s: defect %s" % (where, defect))
    check_state(message, where, fmt, unread, problems)
    for line in raw.split(b"\n"):
        if len(line.rstrip(b"\r")) > 998:
            problems.append("%s: a line of %d bytes" % (where, len(line)))
            break
    date = message["Date"]
    if date is None:
        problems.append("%s: no Date" % where)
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
    for key, name in (("date_from", "X-Quire-Date-From"), ("received", "X-Quire-Received"),
                      ("damaged", "X-Quire-Damaged")):
        if key in want:
            got[key] = text_or_none(message, name)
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
    args = sys.argv[1:]
    unread = "--unread" in args
    if unread:
        args.remove("--unread")
    if len(args) != 3 or args[0] not in ("--mbox", "--eml", "--maildir"):
        print(__doc__, file=sys.stderr)
        return 2
    fmt, path, expected_path = args
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    problems = []
    if fmt == "--mbox":
        raws = list(mboxrd_messages(path))
    elif fmt == "--eml":
        raws = list(eml_messages(path, problems))
    else:
        raws = list(maildir_messages(path, unread, problems))
    if len(raws) != len(expected):
        problems.append("%d messages, expected %d" % (len(raws), len(expected)))
    ids = []
    for index, (raw, want) in enumerate(zip(raws, expected)):
        compare(index, raw, want, ids, problems, fmt, unread)
    if len(set(ids)) != len(ids):
        problems.append("Message-IDs repeat: %s" % ids)
    for problem in problems:
        print(problem)
    if not problems:
        print("OK %d" % len(raws))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
