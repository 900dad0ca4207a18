"""The upload endpoint of the queue, POST /upload, as the upload service
speaks to it: the form field "command" is "add" (the part "file" is the
description "<ID>.meta"), "upload" (the part "file" is chunk i of the entry,
named "<ID>.<i>.file") or "correct" ("upload_id", "chunk_index", "hash").
Replies are the queue's numeric codes.

What arrives is kept in the state folder, under uploads/<ID>/: the
description as received ("<ID>.meta") and as read ("meta.json"), each chunk
whose hash matched ("<i>.<HASH>.part") and, once every chunk is in and the
whole hash matches, the joined file "joined" (the chunks are then removed).
A description or chunk for an upload already joined is answered "joined"
(106, 200) so that a client that lost a reply finishes. One request is
handled at a time.
"""

import hashlib
import json
import os
import re
import threading

from server import Reply

LOCK = threading.Lock()
UPLOAD_ID = re.compile(r"[0-9A-F]{40}\Z")
META_NAME = re.compile(r"([0-9A-F]{40})\.meta\Z")
CHUNK_NAME = re.compile(r"([0-9A-F]{40})\.(\d{1,9})\.file\Z")
HASH = re.compile(r"[0-9A-F]{40}\Z")


def sha1(data):
    return hashlib.sha1(data).hexdigest().upper()


def parse_meta(data):
    """{"id", "filename", "size", "hash", "chunks": [[size, hash], ...]},
    or None when the description is broken."""
    text = data.decode("latin-1")
    first, _, rest = text.partition("\n")
    words = first.split()
    if len(words) != 1 or not UPLOAD_ID.match(words[0]):
        return None
    rest = rest.lstrip()
    filename, _, rest = rest.partition("\n")
    items = rest.split()
    if len(items) < 8 or (len(items) - 4) % 4 != 0 or items[0] != "t":
        return None
    try:
        size = int(items[1])
        chunks = [[int(items[i + 1]), items[i + 2]] for i in range(4, len(items), 4)]
    except ValueError:
        return None
    hashes = [items[2]] + [c[1] for c in chunks]
    if any(not HASH.match(h) for h in hashes) or any(c[0] < 0 for c in chunks):
        return None
    if sum(c[0] for c in chunks) != size:
        return None
    return {"id": words[0], "filename": filename.rstrip("\r"), "size": size,
            "hash": items[2], "chunks": chunks}


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


class Store:
    """One upload's folder."""

    def __init__(self, server, upload_id):
        self.dir = os.path.join(server.state, "uploads", upload_id)
        self.id = upload_id

    def path(self, name):
        return os.path.join(self.dir, name)

    def meta(self):
        try:
            with open(self.path("meta.json"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def save_meta(self, meta, raw=None):
        os.makedirs(self.dir, exist_ok=True)
        if raw is not None:
            write_atomically(self.path(self.id + ".meta"), raw)
        write_atomically(self.path("meta.json"), json.dumps(meta).encode("utf-8"))

    def joined(self):
        return os.path.exists(self.path("joined"))

    def part(self, i, chunk_hash):
        # Named by their hash: a changed description finds only the chunks
        # that still match.
        return self.path("%d.%s.part" % (i, chunk_hash))

    def has_part(self, i, chunk_hash):
        return os.path.exists(self.part(i, chunk_hash))

    def missing(self, meta):
        return [i for i, (_, h) in enumerate(meta["chunks"]) if not self.has_part(i, h)]

    def join(self, meta):
        """True when joined; False when the joined bytes are not the file the
        description names."""
        digest = hashlib.sha1()
        size = 0
        tmp = self.path("joined.tmp")
        with open(tmp, "wb") as out:
            for i, (_, chunk_hash) in enumerate(meta["chunks"]):
                with open(self.part(i, chunk_hash), "rb") as f:
                    data = f.read()
                digest.update(data)
                size += len(data)
                out.write(data)
        if size != meta["size"] or digest.hexdigest().upper() != meta["hash"]:
            os.remove(tmp)
            return False
        os.replace(tmp, self.path("joined"))
        for name in os.listdir(self.dir):
            if name.endswith(".part"):
                os.remove(self.path(name))
        return True


def file_part(request, pattern, missing, misnamed):
    """(part "file", its name matched with `pattern`, None), or (None, None,
    the reply code `missing` or `misnamed`)."""
    part = request.part("file")
    if part is None or part.filename is None:
        return None, None, missing
    name = pattern.match(part.filename)
    return (part, name, None) if name else (None, None, misnamed)


def add(server, request):
    part, name, error = file_part(request, META_NAME, "105", "104")
    if error:
        return error
    meta = parse_meta(part.value)
    if meta is None or meta["id"] != name.group(1):
        return "101"
    store = Store(server, meta["id"])
    if store.joined():
        return "106"
    known = store.meta()
    store.save_meta(meta, part.value)
    if known is None:
        return "100"
    missing = store.missing(meta)
    if not missing:
        return "106" if store.join(meta) else "107"
    if known == meta:
        return "103"
    # A changed description: the chunks that no longer match are wanted again.
    return "109 " + ",".join(str(i) for i in missing)


def upload(server, request):
    part, name, error = file_part(request, CHUNK_NAME, "209", "208")
    if error:
        return error
    store = Store(server, name.group(1))
    if store.joined():
        return "200"
    meta = store.meta()
    if meta is None:
        return "207"
    index = int(name.group(2))
    if index >= len(meta["chunks"]):
        return "208"
    size, chunk_hash = meta["chunks"][index]
    if len(part.value) != size or sha1(part.value) != chunk_hash:
        return "204"
    write_atomically(store.part(index, chunk_hash), part.value)
    if store.missing(meta):
        return "203"
    return "200" if store.join(meta) else "201"


def correct(server, request):
    upload_id = request.field("upload_id", "")
    new_hash = request.field("hash", "")
    index = request.field("chunk_index", "")
    if not UPLOAD_ID.match(upload_id) or not HASH.match(new_hash) or not index.isdigit():
        return "error"
    store = Store(server, upload_id)
    meta = store.meta()
    if meta is None or int(index) >= len(meta["chunks"]):
        return "error"
    meta["chunks"][int(index)][1] = new_hash
    store.save_meta(meta)
    return "ok"


COMMANDS = {"add": add, "upload": upload, "correct": correct}


def register(server):
    def endpoint(s, r):
        command = COMMANDS.get(r.field("command", ""))
        if command is None:
            return Reply(200, "orden desconocida")
        with LOCK:
            return Reply(200, command(s, r))

    server.route("POST", "/upload", endpoint)
