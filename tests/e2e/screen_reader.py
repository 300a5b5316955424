#!/usr/bin/python3
"""The screen reader's side of the screen-reader test.

  screen_reader.py orca <log> <prefs folder>
      Runs the screen reader from its own modules (its launcher would end every other
      process of that name and refuses to start beside one), speech off, every line it
      would speak written to the log as "SPEECH OUTPUT: '...'".

  screen_reader.py tree <application name>
      Walks the application's showing windows over the accessibility bus and prints
      one line per object: depth, role, name, description, states, relations,
      actions and, where there is one, the text.
"""
import sys


def run_orca(log, prefs):
    from orca import debug
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", buffering=1)
    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, {"enableSpeech": False})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


def describe(obj):
    import pyatspi
    states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    relations = []
    for relation in obj.getRelationSet():
        kind = pyatspi.relationToString(relation.getRelationType())
        for i in range(relation.getNTargets()):
            relations.append("%s=%s" % (kind, relation.getTarget(i).name))
    actions = []
    try:
        action = obj.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    text = None
    try:
        t = obj.queryText()
        text = t.getText(0, t.characterCount)
    except NotImplementedError:
        pass
    fields = [
        "role=" + obj.getRoleName(),
        "name=" + (obj.name or ""),
        "description=" + (obj.description or ""),
        "states=" + ",".join(states),
        "relations=" + ";".join(relations),
        "actions=" + ",".join(actions),
    ]
    if text is not None:
        fields.append("text=" + text.replace("\n", "\\n"))
    return "\t".join(fields)


def walk(obj, depth, out):
    out.append("%d\t%s" % (depth, describe(obj)))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def tree(app_name):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for app in desktop:
        if app is None or app.name != app_name:
            continue
        for window in app:
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                walk(window, 0, out)
    print("\n".join(out))
    return 0 if out else 1


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "orca":
        sys.exit(run_orca(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "tree":
        sys.exit(tree(sys.argv[2]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
