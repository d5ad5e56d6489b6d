#!/usr/bin/python3
"""Reads the running program through the desktop's accessibility bus (AT-SPI)
with a real AT-SPI client, pyatspi, as a screen reader such as Orca does:
finds the five fields by their names, presses «Найти минимум» through its
accessible action, and reads the three minima of the start run from the
chart's description; opens the third minimum's search trace from the keyboard
(xdotool), narrows its window until the table scrolls and reads a row whole,
every cell showing, «|hi − lo| ≥ eps» too; then presses «Close» and checks that
the program ends with exit code 0.

Usage: read-by-screen-reader.py PROGRAM. Run it under
with-accessibility-bus.sh. The program runs with the decimal comma where the
locale ru_RU.UTF-8 exists; elsewhere the fields are given the start numbers
with a full stop through the accessible text interface (the way a screen
reader's user may paste), and the minima are read with the full stop.
"""
import os
import shutil
import subprocess
import sys
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    print(f"SKIPPED: no AT-SPI client ({error}); scripts/install-deps installs python3-pyatspi", flush=True)
    sys.exit(77)

PATIENCE = 60  # seconds for each wait: the machine may be busy

FIELDS = ["Начало интервала", "Конец интервала", "Шаг поиска", "Погрешность", "Шаг таблицы"]
START_TEXTS = ["0,2", "12", "0,001", "0,00001", "0,1"]
MINIMA = ["1) x = 0,6997044", "2) x = 6,2464850", "3) x = 10,8767000"]


def fail(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def wait_for(what, probe):
    """Polls probe, letting the AT-SPI client take in the bus's events, until
    it gives something true; fails after PATIENCE seconds."""
    deadline = time.monotonic() + PATIENCE
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            fail(f"no {what} within {PATIENCE} s")
        time.sleep(0.2)


def descendants(root):
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        found.append(node)
        try:
            stack.extend(child for child in node if child is not None)
        except Exception:  # an object that went away while it was read
            pass
    return found


def comma_locale():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    return any(name in ("ru_ru.utf8", "ru_ru.utf-8") for name in names)


def main():
    program = sys.argv[1]
    comma = comma_locale()
    environment = dict(os.environ)
    environment.pop("LC_ALL", None)
    environment["LC_NUMERIC"] = "ru_RU.UTF-8" if comma else "C"
    child = subprocess.Popen([program], env=environment)
    try:
        run(child, comma)
    finally:
        if child.poll() is None:
            child.kill()


def find_application(child):
    def probe():
        if child.poll() is not None:
            fail(f"the program ended with {child.returncode} before it showed on the bus")
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "goldmin":
                if any(node.getRole() == pyatspi.ROLE_FRAME for node in application):
                    return application
        return None

    return wait_for("application goldmin with its window on the accessibility bus", probe)


def run(child, comma):
    application = find_application(child)
    nodes = descendants(application)
    by_name = {}
    for node in nodes:
        by_name.setdefault(node.name, []).append(node)

    for name, start in zip(FIELDS, START_TEXTS):
        found = [node for node in by_name.get(name, []) if node.getRole() == pyatspi.ROLE_TEXT]
        if len(found) != 1:
            fail(f"field «{name}»: {len(found)} text fields by that name")
        text = found[0].queryText()
        value = text.getText(0, text.characterCount)
        if value != start:
            fail(f"field «{name}» reads {value!r}, not {start!r}")
        if not comma:
            found[0].queryEditableText().setTextContents(start.replace(",", "."))
        print(f"field «{name}»: {value}; described as «{found[0].description}»", flush=True)

    charts = [node for node in by_name.get("График f(x)", []) if node.getRole() == pyatspi.ROLE_CHART]
    if len(charts) != 1:
        fail(f"{len(charts)} charts named «График f(x)»")
    chart = charts[0]
    before = chart.description
    print(f"chart before the run: «{before}»", flush=True)
    if "Минимумов нет" not in before or "F6" not in before:
        fail("the chart's description before a run does not say that it holds no minima and how to reach it")

    buttons = [node for node in by_name.get("Найти минимум", []) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if len(buttons) != 1:
        fail(f"{len(buttons)} buttons «Найти минимум»")
    buttons[0].queryAction().doAction(0)

    expected = MINIMA if comma else [minimum.replace(",", ".") for minimum in MINIMA]
    description = wait_for(
        "description of the chart with the three minima",
        lambda: chart.description if "3 минимума" in chart.description else None,
    )
    print(f"chart after the run: «{description}»", flush=True)
    for minimum in expected:
        if minimum not in description:
            fail(f"the chart's description lacks «{minimum}»")

    read_trace_table(child, application)

    closers = [node for node in descendants(application)
               if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Close"]
    if len(closers) != 1:
        fail(f"{len(closers)} buttons «Close»")
    closers[0].queryAction().doAction(0)
    try:
        status = child.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        fail(f"the program still runs {PATIENCE} s after «Close»")
    if status != 0:
        fail(f"the program ended with exit code {status}")
    print("1 passed, 0 failed", flush=True)


def visible_windows(child):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(child.pid)],
                          capture_output=True, text=True).stdout.split()


def read_trace_table(child, application):
    """The third minimum's trace, opened as a user opens it (F6, Tab to the
    mark, Enter), its window made narrow: a row of its table is read whole,
    the cells scrolled out of view showing as their row does (a screen reader
    reads a row by its showing cells)."""
    if shutil.which("xdotool") is None:
        print("the trace's table not read: xdotool is missing (scripts/install-deps installs it)", flush=True)
        return
    main_window = wait_for("the program's window", lambda: visible_windows(child)[:1])
    subprocess.run(["xdotool", "windowfocus", "--sync", main_window[0]], check=False)
    for key in ["F6", "Tab", "Tab", "Tab", "Return"]:
        subprocess.run(["xdotool", "key", "--delay", "120", key], check=True)

    def trace_table():
        for node in descendants(application):
            if node.getRole() == pyatspi.ROLE_TABLE and node.name == "Таблица проходов":
                return node
        return None

    table = wait_for("the trace's table «Таблица проходов»", trace_table)
    trace_window = wait_for("the trace's window",
                            lambda: [window for window in visible_windows(child) if window not in main_window])
    subprocess.run(["xdotool", "windowsize", "--sync", trace_window[0], "420", "700"], check=False)
    cells = table.queryTable()
    row = 3
    headers = [cells.getColumnDescription(column) for column in range(cells.nColumns)]
    if "|hi − lo| ≥ eps" not in headers:
        fail(f"the trace's table has no column «|hi − lo| ≥ eps»: {headers}")

    def right_edge(node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x + box.width

    # The premise: the narrowed table scrolls, a cell of the row beyond its edge.
    wait_for("a cell of the row beyond the narrowed table's right edge",
             lambda: any(right_edge(cells.getAccessibleAt(row, column)) > right_edge(table)
                         for column in range(cells.nColumns)) or None)
    for column, header in enumerate(headers):
        cell = cells.getAccessibleAt(row, column)
        if not cell.getState().contains(pyatspi.STATE_SHOWING):
            fail(f"row {row}, «{header}»: the cell «{cell.name}» is not showing, so a row read skips it")
        if header == "|hi − lo| ≥ eps" and cell.name not in ("да", "нет"):
            fail(f"row {row}, «{header}» reads «{cell.name}»")
    print(f"trace's row {row}: " + "; ".join(f"{header} = {cells.getAccessibleAt(row, column).name}"
                                           for column, header in enumerate(headers)), flush=True)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("the trace's window closed", lambda: trace_window[0] not in visible_windows(child) or None)


if __name__ == "__main__":
    main()
