#!/usr/bin/env python3
"""Reads an IMAP account back with Python's imaplib and compares it with mbox files that
quire exported from the same messages.

usage: check_imap.py PORT USER PREFIX MBOXDIR [--unseen]
  The password comes from QUIRE_IMAP_PASSWORD. Every mbox file NAME of MBOXDIR must be the
  folder PREFIX.NAME (names decoded from modified UTF-7), holding each of its messages
  exactly once (by Message-ID), with the internal date equal to its Date header, \\Seen set
  (clear with --unseen), and the same bytes (CR LF read as LF). No other folder may be
  under PREFIX. Prints "OK folders messages" or the differences, and exits 0 or 1.

usage: check_imap.py PORT USER --count
  Prints "FOLDER<TAB>messages<TAB>distinct Message-IDs" for every folder.
"""
import base64
import calendar
import email.utils
import imaplib
import mailbox
import os
import re
import sys
import time

FROM_QUOTED = re.compile(rb"^>(>*From )", re.MULTILINE)
LIST_LINE = re.compile(rb'\((?P<flags>[^)]*)\) "(?P<delim>.)" (?P<name>.+)')


def decode_mutf7(name):
    out, i = "", 0
    while i < len(name):
        if name[i] != "&":
            out += name[i]
            i += 1
            continue
        end = name.index("-", i)
        run = name[i + 1:end]
        if not run:
            out += "&"
        else:
            raw = run.replace(",", "/")
            raw += "=" * (-len(raw) % 4)
            out += base64.b64decode(raw).decode("utf-16-be")
        i = end + 1
    return out


def folders(imap):
    typ, lines = imap.list()
    found = {}
    for line in lines:
        m = LIST_LINE.match(line)
        name = m.group("name").decode()
        if name.startswith('"'):
            name = name[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        found[decode_mutf7(name)] = (name, m.group("delim").decode(), m.group("flags").decode())
    return found


def messages_of(imap, wire_name):
    typ, _ = imap.select('"%s"' % wire_name, readonly=True)
    if typ != "OK":
        return None
    typ, data = imap.fetch("1:*", "(FLAGS INTERNALDATE BODY.PEEK[])")
    result = []
    if typ != "OK" or data == [None]:
        return result
    for item in data:
        if not isinstance(item, tuple):
            continue
        meta, body = item
        flags = imaplib.ParseFlags(meta)
        internal = imaplib.Internaldate2tuple(meta)
        result.append({"flags": flags, "internal": internal, "body": body})
    return result


def message_id(raw):
    m = re.search(rb"^Message-ID: <([^>]*)>", raw, re.MULTILINE | re.IGNORECASE)
    return m.group(1).decode() if m else None


def date_header(raw):
    m = re.search(rb"^Date: (.*)$", raw, re.MULTILINE)
    return email.utils.parsedate_tz(m.group(1).decode().strip()) if m else None


def check_folder(name, expected, got, unseen, problems):
    ids = [message_id(m["body"]) for m in got]
    for i in set(ids):
        if ids.count(i) > 1:
            problems.append("%s: %s is there %d times" % (name, i, ids.count(i)))
    by_id = {message_id(m["body"]): m for m in got}
    if len(got) != len(expected):
        problems.append("%s: %d messages, expected %d" % (name, len(got), len(expected)))
    for raw in expected:
        mid = message_id(raw)
        m = by_id.get(mid)
        if m is None:
            problems.append("%s: %s is missing" % (name, mid))
            continue
        if m["body"].replace(b"\r\n", b"\n").rstrip(b"\n") != raw.rstrip(b"\n"):
            problems.append("%s: %s differs from the mbox export" % (name, mid))
        if (b"\\Seen" in m["flags"]) == unseen:
            problems.append("%s: %s has flags %s" % (name, mid, m["flags"]))
        date = date_header(raw)
        if date:
            # "-0000" (an unknown zone) reads as None: the time is taken as given.
            expected_utc = calendar.timegm(date[:9]) - (date[9] or 0)
            if expected_utc != int(time.mktime(m["internal"])):
                problems.append("%s: %s internal date %s, Date %s" % (name, mid, time.asctime(m["internal"]), date))


def check(port, user, prefix, mbox_dir, unseen):
    imap = imaplib.IMAP4("127.0.0.1", port)
    imap.login(user, os.environ["QUIRE_IMAP_PASSWORD"])
    present = folders(imap)
    problems, count = [], 0
    names = sorted(os.listdir(mbox_dir))
    delim = present.get(prefix, (None, ".", None))[1]
    expected_folders = {prefix + delim + n for n in names}
    under = {n for n in present if n.startswith(prefix + delim)}
    for extra in sorted(under - expected_folders):
        problems.append("unexpected folder %s" % extra)
    for n in names:
        folder = prefix + delim + n
        if folder not in present:
            problems.append("folder %s is missing" % folder)
            continue
        box = mailbox.mbox(os.path.join(mbox_dir, n), create=False)
        expected = [FROM_QUOTED.sub(rb"\1", box.get_bytes(k)) for k in box.keys()]
        got = messages_of(imap, present[folder][0]) or []
        check_folder(folder, expected, got, unseen, problems)
        count += len(got)
    imap.logout()
    if problems:
        print("\n".join(problems))
        return 1
    print("OK %d %d" % (len(names), count))
    return 0


def count(port, user):
    imap = imaplib.IMAP4("127.0.0.1", port)
    imap.login(user, os.environ["QUIRE_IMAP_PASSWORD"])
    for name, (wire, _, flags) in sorted(folders(imap).items()):
        if "\\Noselect" in flags:
            continue
        got = messages_of(imap, wire) or []
        ids = {message_id(m["body"]) for m in got}
        print("%s\t%d\t%d" % (name, len(got), len(ids)))
    imap.logout()
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 3 and args[2] == "--count":
        sys.exit(count(int(args[0]), args[1]))
    sys.exit(check(int(args[0]), args[1], args[2], args[3], "--unseen" in args[4:]))
