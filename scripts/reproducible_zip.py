#!/usr/bin/env python3
"""Rewrites a zip so that the same files give the same bytes: entries in name order, each with
the same time (EPOCH, seconds since 1970, in UTC; at least 1980, the zip format's first year),
the same attributes (rw-r--r--, folders rwxr-xr-x) and the same compression, nothing else.
Rewrites ZIP.sha256 beside it, if there is one, for the new bytes.

  reproducible_zip.py ZIP EPOCH
"""
import hashlib
import os
import sys
import time
import zipfile


def main():
    path, epoch = sys.argv[1], max(int(sys.argv[2]), 315532800)
    date_time = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path) as source:
        entries = sorted((info.filename, source.read(info)) for info in source.infolist())
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w") as target:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 3  # Unix, so that the attributes below are read
            folder = name.endswith("/")
            info.external_attr = ((0o40755 if folder else 0o100644) << 16) | (0x10 if folder else 0)
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            target.writestr(info, data, compresslevel=9)
    os.replace(temporary, path)
    checksum = path + ".sha256"
    if os.path.exists(checksum):
        with open(path, "rb") as zipped:
            digest = hashlib.sha256(zipped.read()).hexdigest()
        with open(checksum, "w") as out:
            out.write(f"{digest}  {os.path.basename(path)}\n")


if __name__ == "__main__":
    main()
