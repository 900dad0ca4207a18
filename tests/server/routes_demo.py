"""The agency's side of the local demo (scripts/demo), under /demo/: a
sample user, one module with an active and an inactive period, their rules,
the upload of compression logs, and the help pages the program opens. The
test page (/prueba_servidor), the version address (/actualizacion/version),
the upload endpoint (/upload) and the files of the state folder's "files/"
(/files/ca.pem, the demo's certificate authority) are the other modules'.
Served unless the server runs with --no-demo.

  POST /demo/login            as /login, for the user "demo" with password
                              "demo" only. "listar_reportes" gets
                              demo/catalogo.xml; "obtener_validaciones" with
                              "id_periodo" 345 gets demo/validaciones.xml and
                              with 344 the same rules for June 2024, closed
                              ("inactivo"). "@SERVIDOR@" in the rules becomes
                              this server's address.
  POST /demo/log_compresion   as /log_compresion, for the demo user; kept as
                              compression_logs/<n>.log in the state folder.
  GET  /demo/ayuda/ID         the quick-help page of a screen ([help-id]).
  GET  /demo/documento_validaciones   the document of the applied checks.
"""

import html
import os
import re

from server import Reply
from routes_login import keep_compression_log, stored_form, unscramble

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "demo")

USER = b"demo"
PASSWORD = b"demo"

ACTIVE_PERIOD = "345"
INACTIVE_PERIOD = "344"

# Quick help of each screen, by the help id the program puts in the address.
HELP = {
    "login": ("Ingreso", "Escriba el usuario y la contraseña que le entregó la "
              "Superintendencia. En esta demostración: usuario demo, contraseña demo."),
    "modules-menu": ("Módulos", "Elija el módulo que desea validar."),
    "menu": ("Menú principal", "Valide una carpeta de archivos, revise la última "
             "validación o vea las transferencias pendientes."),
    "select-folder": ("Carpeta de archivos", "Indique la carpeta que contiene los archivos "
                      "del plazo. En esta demostración: la carpeta datos."),
    "validating": ("Validando", "La aplicación revisa cada archivo; espere a que termine."),
    "results": ("Resultados", "Cada pestaña muestra lo encontrado en un archivo, en el "
                "informe financiero y en los cuadros estadísticos. Si no hay errores "
                "bloqueantes puede enviar los archivos."),
    "history": ("Última validación", "Los resultados de la última validación realizada."),
    "file-transfer": ("Transferencias", "Los envíos que esperan en la cola. El servicio de "
                      "envío los sube al servidor central."),
    "prepare-sending": ("Preparación del envío", "Los archivos se comprimen y se agregan a "
                        "la cola de envíos."),
    "resources": ("Recursos", "Uso de procesador, memoria y disco de su computador."),
    "download": ("Actualización", "Descarga de una nueva versión de la aplicación."),
}


def credentials_ok(request):
    user = request.part("usuario")
    clave = request.part("clave")
    return (user is not None and clave is not None and user.value == USER
            and unscramble(clave.value) == PASSWORD)


def read(name):
    with open(os.path.join(DEMO, name), "rb") as f:
        return f.read()


def rules(server, period):
    """The rules of a period of the catalogue, or None."""
    text = read("validaciones.xml").decode("utf-8")
    text = text.replace("@SERVIDOR@", server.base_url())
    if period == ACTIVE_PERIOD:
        return text.encode("utf-8")
    if period != INACTIVE_PERIOD:
        return None
    changes = {"id_plazo": INACTIVE_PERIOD, "mes_plazo": "06", "estado_plazo": "inactivo",
               "fecha_xml": "20240701"}
    for name, value in changes.items():
        text = re.sub(r'(<validaciones\b[^>]*\s%s=")[^"]*"' % name, r'\g<1>%s"' % value, text,
                      count=1)
    return text.encode("utf-8")


def page(title, body):
    return Reply(200, "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
                 "<title>%s</title></head><body><h1>%s</h1>%s</body></html>\n"
                 % (html.escape(title), html.escape(title), body), "text/html; charset=utf-8")


def register(server):
    if not server.demo:
        return

    def login(s, r):
        if not credentials_ok(r):
            return Reply(200, b"0")
        action = r.field("accion")
        if action == "listar_reportes":
            return Reply(200, stored_form(read("catalogo.xml")))
        if action == "obtener_validaciones":
            document = rules(s, r.field("id_periodo"))
            if document is None:
                return Reply(200, b"periodo desconocido")
            return Reply(200, stored_form(document))
        return Reply(200, b"accion desconocida")

    server.route("POST", "/demo/login", login)

    def compression_log(s, r):
        if not credentials_ok(r):
            return Reply(200, b"0")
        return keep_compression_log(s, r)

    server.route("POST", "/demo/log_compresion", compression_log)

    def quick_help(s, r):
        help_id = r.path[len("/demo/ayuda/"):]
        title, text = HELP.get(help_id, ("Ayuda", "No hay ayuda para esta pantalla."))
        return page("Tarnel: " + title, "<p>%s</p>" % html.escape(text))

    server.route("GET", "/demo/ayuda/", quick_help, prefix=True)

    def validations_document(s, r):
        return Reply(200, read("documento_validaciones.html"), "text/html; charset=utf-8")

    server.route("GET", "/demo/documento_validaciones", validations_document)
