#!/usr/bin/python3
"""Reads a running program's accessibility tree over AT-SPI, as a screen reader does.

  accessibility.py enable             turns assistive technology on for the session bus
  accessibility.py tree <pid>         one line per object: depth, role, name, states, text,
                                      actions, the names of the labels it is labelled by,
                                      description
  accessibility.py press <pid> <name> [window]
                                      runs the default action of the showing button named so
                                      (in the top-level window of that name)
Exit status 0 on success, 1 when the program or the button is not found.
"""
import sys


def enable():
    import tempfile
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    # Without a runtime folder the accessibility bus listens on ~/.cache/at-spi/bus_<display>,
    # which the bus of another session on the same display number, ending or starting, takes
    # away: this session's bus gets a folder of its own before it starts.
    running = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                            GLib.Variant("(s)", ("org.a11y.Bus",)), GLib.VariantType("(b)"),
                            Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
    if not running:
        # Outside the test's own temporary folder: the bus outlives the test program.
        runtime = tempfile.mkdtemp(prefix="deskly-atspi-", dir="/tmp")
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "UpdateActivationEnvironment", GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime},)),
                      None, Gio.DBusCallFlags.NONE, 10000, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)
    return 0


def application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0):
    yield depth, node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def one_line(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def describe(pyatspi, node):
    states = node.getState()
    flags = [name for name, state in (("showing", pyatspi.STATE_SHOWING), ("enabled", pyatspi.STATE_ENABLED),
                                      ("focusable", pyatspi.STATE_FOCUSABLE), ("editable", pyatspi.STATE_EDITABLE),
                                      ("focused", pyatspi.STATE_FOCUSED), ("selected", pyatspi.STATE_SELECTED))
             if states.contains(state)]
    text = ""
    try:
        t = node.queryText()
        text = t.getText(0, t.characterCount)
    except NotImplementedError:
        pass
    actions = []
    try:
        a = node.queryAction()
        actions = [a.getName(i) for i in range(a.nActions)]
    except NotImplementedError:
        pass
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name or "" for i in range(relation.getNTargets())]
    return "\t".join([node.getRoleName(), one_line(node.name or ""), ",".join(flags), one_line(text),
                      ",".join(actions), one_line(",".join(labels)), one_line(node.description or "")])


def main(argv):
    if len(argv) >= 2 and argv[1] == "enable":
        return enable()
    import pyatspi

    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    app = application(pyatspi, int(argv[2]))
    if app is None:
        return 1
    if argv[1] == "tree":
        for depth, node in walk(app):
            print(f"{depth}\t{describe(pyatspi, node)}")
        return 0
    if argv[1] == "press" and len(argv) in (4, 5):
        windows = [app]
        if len(argv) == 5:
            windows = [w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                       if w is not None and w.name == argv[4] and w.getState().contains(pyatspi.STATE_SHOWING)]
        for window in windows:
            for _, node in walk(window):
                if node.name == argv[3] and node.getState().contains(pyatspi.STATE_SHOWING):
                    try:
                        action = node.queryAction()
                    except NotImplementedError:
                        continue
                    return 0 if action.doAction(0) else 1
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
