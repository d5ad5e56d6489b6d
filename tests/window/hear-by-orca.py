#!/usr/bin/python3
"""Runs the program with a real screen reader, Orca, and checks what it says.

Orca speaks through speech-dispatcher (its dummy output module, which makes
no sound) and writes each utterance to its debug log as «SPEECH OUTPUT:
'…'»; this reads the log back. Keys go to the program through the X server
(xdotool), as a user's would, and every wait is generous: the machine may
be busy, and nothing here depends on speed but the one thing measured, how
soon a cancel by Escape is spoken.

Heard in turn: the start (the first field, its name and whole value); Tab
round the fields; «Найти минимум» and its results; F6 and Tab through the
three minima; Enter on a mark and its trace's bracket and accuracy, in that
order, and a row of its table read whole in a window too narrow for it; a long
run, its progress dialog said by its title while the run goes on, and
cancelled by Escape, the cancel spoken within 2 s of the key; F1, the help
window by its name and the manual's first heading, closed by Escape.

Usage: hear-by-orca.py PROGRAM [TRANSCRIPT]. Run it under
with-accessibility-bus.sh. Exits with 77 (skipped) and the reason where Orca
or its speech cannot be had. With TRANSCRIPT, writes there every utterance
heard, each after the step that caused it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PATIENCE = 90  # seconds for each wait: the machine may be busy
CANCEL_SPOKEN_WITHIN = 2.0
NUDGE_AFTER = 5.0  # seconds without the words waited for


# The manual the program shows on F1, as the repository keeps it.
MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "manual.md")


def first_heading():
    """The manual's first heading, its first line «# …»."""
    with open(MANUAL, encoding="utf-8") as manual:
        for line in manual:
            if line.startswith("# "):
                return line[2:].strip()
    return None


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(77)


# GOLDMIN_ORCA_RECORD=1: only record what is said, going on past every
# expectation not met (with short waits), to compare builds by ear.
RECORDING = bool(os.environ.get("GOLDMIN_ORCA_RECORD"))
if RECORDING:
    PATIENCE = 10


def fail(message):
    if RECORDING:
        print(f"NOT MET: {message}", flush=True)
        return
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


try:
    import pyatspi  # Orca needs it too; its absence is a reason to skip
except ImportError as error:
    skip(f"no AT-SPI client ({error}); scripts/install-deps installs python3-pyatspi")
if shutil.which("orca") is None:
    skip("Orca is missing (Debian orca; scripts/install-deps installs it)")
if shutil.which("speech-dispatcher") is None:
    skip("speech-dispatcher is missing (scripts/install-deps installs it)")
if shutil.which("xdotool") is None:
    skip("xdotool is missing (scripts/install-deps installs it)")

# «SPEECH OUTPUT: 'text'», then perhaps the voice's name or settings.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{.*\})?\s*$")


class Orca:
    """Orca running on the session's buses, and what it has said so far."""

    def __init__(self, work):
        self.log_path = os.path.join(work, "orca.log")
        prefs = os.path.join(work, "orca")
        os.makedirs(prefs)
        config = os.path.join(work, "config", "speech-dispatcher")
        os.makedirs(config)
        # speech-dispatcher started by Orca's client on demand, with the
        # dummy module only: no sound device is needed.
        # dummy module only, its sound to libao's null driver: no sound device
        # is needed.
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n')
        with open(os.path.join(work, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), HOME=work)
        self.process = subprocess.Popen(
            ["orca", "--user-prefs", prefs, "--debug-file", self.log_path, "--replace"],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.read = 0  # utterances already taken by a step

    def utterances(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            return []
        # An utterance of several lines goes on in indented lines: one line
        # of the log each, its lines joined by spaces.
        entries = []
        for line in lines:
            if entries and line[:1].isspace():
                entries[-1] += " " + line.strip()
            else:
                entries.append(line)
        return [match.group(1) for match in map(SPOKEN.search, entries) if match]

    def wait_for(self, what, predicate, patience=PATIENCE):
        """Waits until an utterance after the last step's satisfies predicate;
        returns the utterances since the last step, and the time it came."""
        deadline = time.monotonic() + patience
        nudged = time.monotonic()
        while True:
            said = self.utterances()[self.read:]
            if any(predicate(text) for text in said):
                return said, time.monotonic()
            # Orca 43 on a virtual screen at times holds what it has to say
            # until the next input event: a lone Shift, which the program
            # ignores, lets it go on.
            if time.monotonic() - nudged > NUDGE_AFTER:
                subprocess.run(["xdotool", "key", "shift"], check=False)
                nudged = time.monotonic()
            if self.process.poll() is not None:
                skip(f"Orca ended with {self.process.returncode} ({what} not yet heard)")
            if time.monotonic() > deadline:
                fail(f"Orca did not say {what} within {patience} s; it said since the last step: {said}")
                return said, time.monotonic()
            time.sleep(0.1)

    def settle(self, quiet=1.5, patience=PATIENCE):
        """Waits until Orca has said nothing new for `quiet` seconds; returns
        what it said since the last step, which it then counts as taken."""
        deadline = time.monotonic() + patience
        count, since = len(self.utterances()), time.monotonic()
        while time.monotonic() - since < quiet and time.monotonic() < deadline:
            time.sleep(0.2)
            now = len(self.utterances())
            if now != count:
                count, since = now, time.monotonic()
        said = self.utterances()[self.read:]
        self.read += len(said)
        return said

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--delay", "120", name], check=True)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "80", "--", text], check=True)


def comma_locale():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    return any(name in ("ru_ru.utf8", "ru_ru.utf-8") for name in names)


def contains(*parts):
    return lambda text: all(part in text for part in parts)


class Transcript:
    def __init__(self):
        self.steps = []

    def add(self, step, said):
        self.steps.append((step, said))
        print(f"[{step}]", flush=True)
        for text in said:
            print(f"    «{text}»", flush=True)

    def write(self, path):
        with open(path, "w", encoding="utf-8") as out:
            for step, said in self.steps:
                out.write(f"[{step}]\n")
                for text in said:
                    out.write(f"    «{text}»\n")


def main():
    program = sys.argv[1]
    transcript_path = sys.argv[2] if len(sys.argv) > 2 else None
    if not comma_locale():
        skip("the locale ru_RU.UTF-8 is missing: the numbers spoken are checked with the decimal comma")
    work = tempfile.mkdtemp()
    environment = dict(os.environ)
    environment.pop("LC_ALL", None)
    environment["LC_NUMERIC"] = "ru_RU.UTF-8"
    orca = Orca(work)
    child = None
    transcript = Transcript()
    try:
        # Orca first, so that it hears the window come.
        orca.wait_for("that it has started", lambda text: True)
        orca.settle()
        child = subprocess.Popen([program], env=environment)
        main_window = focus_window(child)
        heard(orca, child, main_window, transcript)
    finally:
        if transcript_path:
            transcript.write(transcript_path)
        if os.environ.get("GOLDMIN_ORCA_LOG"):
            shutil.copy(orca.log_path, os.environ["GOLDMIN_ORCA_LOG"])
        if child is not None and child.poll() is None:
            child.kill()
        orca.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("1 passed, 0 failed", flush=True)


def visible_windows(child):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(child.pid)],
                          capture_output=True, text=True).stdout.split()


def help_windows(child):
    # --all: else xdotool takes every window that meets any one condition.
    return subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(child.pid), "--name", "^Справка$"],
                          capture_output=True, text=True).stdout.split()


def focus_window(child):
    """Gives the program's window the keyboard focus, as a window manager
    would when it shows (the virtual screen has none)."""
    deadline = time.monotonic() + PATIENCE
    while True:
        if child.poll() is not None:
            fail(f"the program ended with {child.returncode} before its window showed")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(child.pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=False)
            return found[0]
        if time.monotonic() > deadline:
            fail(f"the program's window did not show within {PATIENCE} s")
        time.sleep(0.3)


def trace_table(child):
    """The trace window's table on the accessibility bus."""
    deadline = time.monotonic() + PATIENCE
    while True:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == child.pid:
                table = pyatspi.findDescendant(
                    application, lambda node: node.getRole() == pyatspi.ROLE_TABLE and node.name == "Таблица проходов")
                if table is not None:
                    return table
        if time.monotonic() > deadline:
            fail(f"the trace's table «Таблица проходов» is not on the accessibility bus within {PATIENCE} s")
            return None
        time.sleep(0.3)


def program_application(child):
    """The program on the accessibility bus."""
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == child.pid:
            return application
    return None


def wait_for_state(child, what, find, state):
    """Waits until the node that find(application) gives has the state;
    returns whether it came."""
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        application = program_application(child)
        node = find(application) if application is not None else None
        if node is not None and node.getState().contains(state):
            return True
        time.sleep(0.3)
    fail(f"{what}: not within {PATIENCE} s")
    return False


def heard(orca, child, main_window, transcript):
    def step(name, expected=None, quiet=1.5):
        if expected is not None:
            orca.wait_for(name, expected)
        said = orca.settle(quiet)
        transcript.add(name, said)
        if child.poll() is not None:
            fail(f"the program ended with {child.returncode} at: {name}")
        return said

    # The start: the window and the first field, by its own name, with its
    # whole value.
    said = step("start", contains("Начало интервала"))
    if not any("0,2" in text and "0," != text.strip() for text in said) or any(text.strip() == "0," for text in said):
        fail(f"the first field's value is not read whole: {said}")
    if any(text.startswith("Интервал") for text in said):
        fail(f"the first field is read by the caption over both fields: {said}")

    # Tab round the fields: each by its name, each value whole.
    for name, value in [("Конец интервала", "12"), ("Шаг поиска", "0,001"), ("Погрешность", "0,00001"),
                        ("Шаг таблицы", "0,1")]:
        keys("Tab")
        said = step(f"Tab to «{name}»", contains(name))
        if not any(value == text.strip() or f" {value}" in f" {text}" for text in said):
            fail(f"«{name}»: the value {value} is not read whole: {said}")
    keys("Tab")
    step("Tab to the button", contains("Найти минимум"))

    # The press, and its results said once.
    keys("space")
    said = step("«Найти минимум» pressed", contains("Найдено 3 минимума", "Найдены все 3 минимума f"), quiet=3)
    if sum("Найдено 3 минимума" in text for text in said) != 1:
        fail(f"the results are not said exactly once: {said}")

    # F6 to the chart, Tab through the three minima.
    keys("F6")
    step("F6", contains("График f(x)"))
    for number, x in [(1, "0,6997044"), (2, "6,2464850"), (3, "10,8767000")]:
        keys("Tab")
        step(f"Tab to minimum {number}", contains(f"Минимум {number}", f"x = {x}"))

    # Enter on the highlighted mark: its trace, whose bracket and accuracy
    # Tab reaches and Orca reads.
    keys("Return")
    step("Enter on minimum 3", contains("Ход поиска", "минимум 3"), quiet=2)
    # Each text is said by its name, then its first line with the numbers.
    heard_in_trace = []

    def read_with_numbers(name):
        return any(text.startswith(name) and index + 1 < len(heard_in_trace)
                   and any(c.isdigit() for c in heard_in_trace[index + 1])
                   for index, text in enumerate(heard_in_trace))

    bracket = accuracy = False
    for tab in range(14):
        keys("Tab")
        heard_in_trace += [text for text in step(f"Tab {tab + 1} in the trace") if text not in ("tab ", "left shift ")]
        bracket = read_with_numbers("Скобка")
        accuracy = read_with_numbers("Насколько близко")
        if bracket and accuracy:
            break
    if not bracket:
        fail("Tab in the trace window never reached the bracket's numbers")
    if not accuracy:
        fail("Tab in the trace window never reached «Насколько близко» with its numbers")
    # In the order the window is read: the bracket, then how close.
    first = next(index for index, text in enumerate(heard_in_trace) if text.startswith(("Скобка", "Насколько близко")))
    if not heard_in_trace[first].startswith("Скобка"):
        fail(f"Tab reached «Насколько близко» before the bracket: {heard_in_trace}")

    # A row of the table read whole in a window too narrow for it: Down in
    # the table says every cell of the next row, those scrolled out of view
    # too («Оставлена часть» and «|hi − lo| ≥ eps», at the right).
    trace_windows = [window for window in visible_windows(child) if window != main_window]
    if not trace_windows:
        fail("the trace's window is not to be found")
    subprocess.run(["xdotool", "windowsize", "--sync", trace_windows[0], "420", "700"], check=False)
    # Tab on to the table, as a user gets there. Orca may still be a step
    # behind the focus on a busy machine, so where the focus is comes from
    # the table's own state, not from what was said last.
    table = trace_table(child)
    for _ in range(12):
        if table.getState().contains(pyatspi.STATE_FOCUSED):
            break
        keys("Tab")
        time.sleep(1)
    else:
        fail("Tab never brought the focus to the trace's table")
    step("the table focused in the narrowed window", quiet=2)
    keys("Down")
    said = step("Down in the narrowed table", lambda text: text.strip() in ("да.", "нет."), quiet=2)
    if not any(text.startswith(("[lo; x2]", "[x1; hi]")) for text in said):
        fail(f"the row read lacks its part kept, scrolled out of view: {said}")
    keys("Escape")
    step("Escape closes the trace", quiet=2)
    # Back to the main window, as a window manager gives it the focus again.
    focus_window(child)

    # A long run (some 35 s here, 477,464 minima), its dialog said while it
    # goes on, cancelled by Escape: the cancel spoken within 2 s of the key.
    keys("F6")
    step("F6 back from the chart")
    keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    step("Shift+Tab to «Начало интервала»", contains("Начало интервала"))
    for text in ["-3000000", "-1", "1", "0", "10"]:
        typed(text)
        keys("Tab")
    step("the long run's fields typed", contains("Найти минимум"))
    keys("space")
    # The progress dialog gets the focus, as a window manager gives it; Escape
    # as soon as it is heard, while the run goes on.
    deadline = time.monotonic() + PATIENCE
    while True:
        others = [window for window in visible_windows(child) if window != main_window]
        if others:
            subprocess.run(["xdotool", "windowfocus", "--sync", others[0]], check=False)
            break
        if time.monotonic() > deadline:
            fail(f"no progress dialog within {PATIENCE} s")
            break
        time.sleep(0.1)
    said, _ = orca.wait_for("the progress dialog by its title",
                            contains("Поиск минимумов на [-3000000; -1]", "dialog"))
    orca.read += len(said)
    transcript.add("the long run pressed", said)
    if any("Найдено" in text for text in said):
        fail(f"the long run ended before its dialog was said: {said}")
    escaped = time.monotonic()
    keys("Escape")
    said, when = orca.wait_for("the cancel", contains("Поиск минимумов остановлен"))
    delay = when - escaped
    step(f"Escape in the progress dialog (spoken after {delay:.2f} s)")
    if delay > CANCEL_SPOKEN_WITHIN:
        fail(f"the cancel was spoken {delay:.2f} s after Escape, more than {CANCEL_SPOKEN_WITHIN} s")
    keys("Return")
    said = step("the message box closed", contains("Поиск остановлен"), quiet=3)

    # F1: the manual in a window of its own, said by its name, and its text,
    # the focus in it, by the manual's first heading; Escape closes it. The
    # main window has the focus, as a window manager gives it back, and Orca
    # hears that first, lest it take that news for the answer to F1.
    heading = first_heading()
    if not heading:
        fail(f"no first heading in {MANUAL}")
    subprocess.run(["xdotool", "windowfocus", "--sync", main_window], check=False)
    wait_for_state(child, "the main window active again",
                   lambda application: next((window for window in application if window is not None
                                             and window.getRole() == pyatspi.ROLE_FRAME and window.name == "Form1"),
                                            None),
                   pyatspi.STATE_ACTIVE)
    step("the main window active again", quiet=3)
    keys("F1")
    # The program gives the help's text the focus itself (no window manager
    # is needed for that); where the focus is comes from the text's state.
    wait_for_state(child, f"the focus in the help's text «{heading}» after F1",
                   lambda application: pyatspi.findDescendant(
                       application, lambda node: node.name == heading),
                   pyatspi.STATE_FOCUSED)
    said = step("F1 opens the manual", contains(heading), quiet=2)
    if not any("Справка" in text for text in said):
        fail(f"the help window is not said by its name «Справка»: {said}")
    keys("Escape")
    step("Escape closes the manual", quiet=2)
    deadline = time.monotonic() + PATIENCE
    while help_windows(child):
        if time.monotonic() > deadline:
            fail(f"Escape left the help window open for {PATIENCE} s")
            break
        time.sleep(0.3)


if __name__ == "__main__":
    main()
