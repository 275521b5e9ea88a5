#!/usr/bin/env python3
"""The floor of the IMAP upload benchmark: Python's imaplib APPENDs the EML files of the
directories given, each with \\Seen and its Date as the internal date, over STARTTLS, into PREFIX.NAME
(NAME the directory's name), creating the folders first.

usage: imap_append.py PORT CAFILE USER PREFIX DIR...   (password in QUIRE_IMAP_PASSWORD)
"""
import email.utils
import imaplib
import os
import re
import ssl
import sys

DATE = re.compile(rb"^Date: (.*?)\r$", re.MULTILINE)


def main():
    port, cafile, user, prefix, dirs = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    imap = imaplib.IMAP4("127.0.0.1", port)
    imap.starttls(ssl.create_default_context(cafile=cafile))
    imap.login(user, os.environ["QUIRE_IMAP_PASSWORD"])
    imap.create(prefix)
    for d in dirs:
        folder = '"%s.%s"' % (prefix, os.path.basename(d.rstrip("/")))
        imap.create(folder)
        for name in sorted(os.listdir(d)):
            with open(os.path.join(d, name), "rb") as f:
                raw = f.read()
            m = DATE.search(raw)
            when = email.utils.parsedate_tz(m.group(1).decode()) if m else None
            date = imaplib.Time2Internaldate(email.utils.mktime_tz(when[:9] + (when[9] or 0,))) if when else None
            typ, _ = imap.append(folder, "(\\Seen)", date, raw)
            if typ != "OK":
                sys.exit("APPEND refused")
    imap.logout()


if __name__ == "__main__":
    main()
