#!/usr/bin/python3
"""A StatusNotifierWatcher and host of the tests' own on the session bus, so that Qt shows its tray
icon as a StatusNotifierItem and the tests can click it and its menu.

Prints one JSON object a line: {"ready": true} once the watcher's name is owned, {"registered":
service, "pid": its process} for each item, and one answer for each command read from standard input:
  activate SERVICE          the icon's left click (Activate)
  tooltip SERVICE           {"tooltip": title of the ToolTip property}
  menu SERVICE              {"menu": [{"id", "label", "raw", "enabled", "type"}, ...]} of the top level:
                            label as a host shows it, raw as the item sent it
  click SERVICE LABEL...    the menu entry that shows that label is clicked
"""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"


def say(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def plain(value):
    """D-Bus values as JSON-ready Python values."""
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath, str)):
        return str(value)
    if isinstance(value, (int, float)):
        return value
    if isinstance(value, dbus.Dictionary):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(v) for v in value]
    return str(value)


def shown(label):
    """A dbusmenu label as a host shows it: "__" is one underscore, any other "_" marks the character
    after it as the access key and is not shown itself."""
    out = []
    at = 0
    while at < len(label):
        if label[at] == "_" and at + 1 < len(label):
            at += 1
        out.append(label[at])
        at += 1
    return "".join(out)


# Qt reads the watcher's properties only when its introspection data names them.
INTROSPECTION = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface" type="s" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg type="v" direction="out"/>
    </method>
    <method name="GetAll"><arg name="interface" type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>
"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # Qt names its own bus name; a path alone means the sender's name
        name = sender if service.startswith("/") else service
        path = service if service.startswith("/") else "/StatusNotifierItem"
        self.items.append((name, path))
        self.StatusNotifierItemRegistered(name + path)
        daemon = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        pid = int(dbus.Interface(daemon, "org.freedesktop.DBus").GetConnectionUnixProcessID(name))
        say({"registered": str(name), "path": str(path), "pid": pid})

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method("org.freedesktop.DBus.Introspectable", in_signature="", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array([n + p for n, p in self.items], signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }


def path_of(watcher, service):
    for name, path in reversed(watcher.items):
        if name == service:
            return path
    return "/StatusNotifierItem"


def top_level_menu(bus, service, menu_path):
    menu = dbus.Interface(bus.get_object(service, menu_path), MENU)
    _revision, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), timeout=5)
    entries = []
    for child in layout[2]:
        ident, props = int(child[0]), plain(child[1])
        raw = props.get("label", "")
        entries.append(
            {
                "id": ident,
                "label": shown(raw),
                "raw": raw,
                "enabled": props.get("enabled", True),
                "type": props.get("type", "standard"),
            }
        )
    return menu, entries


def command(bus, watcher, line):
    words = line.split()
    if not words:
        return
    verb, service, rest = words[0], words[1] if len(words) > 1 else "", " ".join(words[2:])
    item = bus.get_object(service, path_of(watcher, service))
    if verb == "activate":
        dbus.Interface(item, ITEM).Activate(0, 0, ignore_reply=True)
        say({"ok": True})
    elif verb == "tooltip":
        tip = dbus.Interface(item, PROPERTIES).Get(ITEM, "ToolTip", timeout=5)
        say({"tooltip": plain(tip[2])})
    elif verb == "menu":
        menu_path = dbus.Interface(item, PROPERTIES).Get(ITEM, "Menu", timeout=5)
        say({"menu": top_level_menu(bus, service, menu_path)[1]})
    elif verb == "click":
        menu_path = dbus.Interface(item, PROPERTIES).Get(ITEM, "Menu", timeout=5)
        menu, entries = top_level_menu(bus, service, menu_path)
        found = [e for e in entries if e["label"] == rest]
        if not found:
            say({"error": "no menu entry " + rest, "menu": entries})
            return
        menu.Event(found[0]["id"], "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), ignore_reply=True)
        say({"ok": True})
    else:
        say({"error": "unknown command " + verb})


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    loop = GLib.MainLoop()

    def on_input(source, _condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        try:
            command(bus, watcher, line)
        except dbus.DBusException as error:
            say({"error": error.get_dbus_name() or str(error), "message": str(error)})
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    say({"ready": True, "name": str(name.get_name())})
    loop.run()


if __name__ == "__main__":
    main()
