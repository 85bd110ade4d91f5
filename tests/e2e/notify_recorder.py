#!/usr/bin/python3
"""A notification server of the tests' own: owns org.freedesktop.Notifications on the session bus,
claims the capabilities named on the command line (for instance body body-markup) and prints one
JSON object a line: {"ready": true} once the name is owned, {"capabilities": true} for each
GetCapabilities call and {"notify": {...}} with the arguments of each Notify call.
"""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


def say(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


class Server(dbus.service.Object):
    def __init__(self, bus, capabilities):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.capabilities = capabilities
        self.next_id = 1

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        say({"capabilities": True})
        return dbus.Array(self.capabilities, signature="s")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        say(
            {
                "notify": {
                    "app_name": str(app_name),
                    "app_icon": str(app_icon),
                    "summary": str(summary),
                    "body": str(body),
                    "actions": [str(a) for a in actions],
                    "hints": {str(k): str(v) for k, v in hints.items()},
                }
            }
        )
        self.next_id += 1
        return dbus.UInt32(self.next_id - 1)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        pass

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("notify_recorder", "tests", "1", "1.2")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = Server(bus, sys.argv[1:])
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_HUP, lambda *_: loop.quit())
    say({"ready": True, "name": str(name.get_name())})
    loop.run()
    del server


if __name__ == "__main__":
    main()
