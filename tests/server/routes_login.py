"""The login side of the central server: the test page fetched before every
login, the login address with its two actions, and the upload of a
submission's compression log.

  GET  /prueba_servidor   the sentence the program expects, exactly.
  POST /login             fields "usuario", "clave" (a key byte, then each
                          byte of the password XOR the key), "accion" and
                          the action's own fields. A user or password not in
                          USERS gets "0". "listar_reportes" gets the report
                          catalogue, "obtener_validaciones" the rules, both
                          stored as the program keeps them: Base64 of the
                          scrambled XML. Another action gets a text that is
                          neither.
  POST /log_compresion    "usuario", "clave", "id_periodo", "id_envio" and
                          the file part "file", kept as
                          compression_logs/<n>.log in the state folder;
                          answers "1", or "0" to wrong credentials.

The catalogue is tests/data/login/catalogo.xml and the rules
tests/data/rules/completo.xml, unless the state folder holds a
"catalogo.xml" or a "validaciones.xml" of its own.
"""

import base64
import os
import random
import threading

from server import Reply

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "data")

TEST_SENTENCE = "Este mensaje indica que se ha conectado con el servidor central."

# user -> password, both as UTF-8 bytes.
USERS = {
    b"usuario": b"clave123",
    "ñandú".encode("utf-8"): "contraseña segura".encode("utf-8"),
}

_log_lock = threading.Lock()


def scramble(data):
    """A key byte that is neither 0 nor a byte of the data, then every byte
    XOR the key; as the program's own routine does it."""
    free = [k for k in range(1, 256) if k not in set(data)]
    key = random.choice(free)
    return bytes([key]) + bytes(b ^ key for b in data)


def unscramble(data):
    if not data:
        return b""
    key = data[0]
    return bytes(b ^ key for b in data[1:])


def stored_form(xml):
    return base64.b64encode(scramble(xml))


def fixture(server, state_name, default_path):
    path = os.path.join(server.state, state_name)
    if not os.path.exists(path):
        path = default_path
    with open(path, "rb") as f:
        return f.read()


def credentials_ok(request):
    user = request.part("usuario")
    clave = request.part("clave")
    if user is None or clave is None:
        return False
    expected = USERS.get(user.value)
    return expected is not None and unscramble(clave.value) == expected


def keep_compression_log(server, request):
    """Stores the file part "file" as compression_logs/<n>.log; "1"."""
    part = request.part("file")
    folder = os.path.join(server.state, "compression_logs")
    with _log_lock:
        os.makedirs(folder, exist_ok=True)
        number = len(os.listdir(folder)) + 1
        with open(os.path.join(folder, "%d.log" % number), "wb") as f:
            f.write(part.value if part is not None else b"")
    return Reply(200, b"1")


def register(server):
    server.route("GET", "/prueba_servidor", lambda s, r: Reply(200, TEST_SENTENCE, "text/html"))

    def login(s, r):
        if not credentials_ok(r):
            return Reply(200, b"0")
        action = r.field("accion")
        if action == "listar_reportes":
            xml = fixture(s, "catalogo.xml", os.path.join(DATA, "login", "catalogo.xml"))
        elif action == "obtener_validaciones":
            xml = fixture(s, "validaciones.xml", os.path.join(DATA, "rules", "completo.xml"))
        else:
            return Reply(200, b"accion desconocida")
        return Reply(200, stored_form(xml))

    server.route("POST", "/login", login)

    def compression_log(s, r):
        if not credentials_ok(r):
            return Reply(200, b"0")
        return keep_compression_log(s, r)

    server.route("POST", "/log_compresion", compression_log)
