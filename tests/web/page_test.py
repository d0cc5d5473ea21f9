"""Browser tests of build/web/tabvox.html in headless Chromium, driven by Selenium.

The page's outcome for a table must be the command line's: the same bytes downloaded under the same
derived name, or the same message (after the program's own name) and no download; and the same
report, detection and reading of a profiles file.

    /usr/bin/python3 tests/web/page_test.py    (scripts/web.sh builds what it needs first)
"""
import functools
import json
import http.server
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGE = ROOT / 'build' / 'web' / 'tabvox.html'
CONVERTER = ROOT / 'build' / 'bin' / 'tabvox-convert'
SAMPLE = ROOT / 'samples' / 'sample.ct'
REAL_TABLES = sorted((ROOT / 'tests' / 'real_tables' / 'data').glob('*.ct'))
EXAMPLE_PROFILES = ROOT / 'docs' / 'profiles.example.toml'
BUILT_IN_PROFILES = 19
CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync']
WAIT_SECONDS = 60

# (source, target, mode): static and relative targets, both styles, both consoles.
PROFILE_PAIRS = [
    ('epsxe205', 'duckstation', None),
    ('epsxe205', 'epsxe202', 'static'),
    ('epsxe205', 'mednafen', 'relative'),
    ('duckstation', 'epsxe170', 'static'),
    ('psxfin', 'pcsx-ver1', None),
    ('desmume', 'melonds', None),
    ('melonds', 'desmume', 'static'),
]

BAD_ENTRY_TABLE = b'''<?xml version="1.0" encoding="utf-8"?>
<CheatTable>
  <CheatEntries>
    <CheatEntry>
      <Description>"Gold"</Description>
      <Address>00D9C8A4</Address>
    </CheatEntry>
    <CheatEntry>
      <Description>"Hero MP"</Description>
      <Address>?12</Address>
    </CheatEntry>
  </CheatEntries>
</CheatTable>
'''


def run_native(source, target, mode, table, *options, profiles=None):
    """tabvox-convert on `table`, run from its folder by its file name, writing to a scratch
    file; (the run, the bytes written or None)."""
    with tempfile.TemporaryDirectory() as folder:
        output = pathlib.Path(folder) / 'out.ct'
        command = [str(CONVERTER), '--from', source, '--to', target, '-o', str(output), *options, table.name]
        if mode:
            command[5:5] = ['--mode', mode]
        if profiles:
            command[1:1] = ['--profiles', str(profiles)]
        run = subprocess.run(command, cwd=table.parent, capture_output=True, text=True)
        return run, output.read_bytes() if output.exists() else None


def native(source, target, mode, table, profiles=None):
    """What the command line does with `table`: (True, converted bytes) or (False, its message,
    each line after "tabvox-convert: ")."""
    run, converted = run_native(source, target, mode, table, profiles=profiles)
    if run.returncode == 0:
        return True, converted
    return False, '\n'.join(line.removeprefix('tabvox-convert: ') for line in run.stderr.strip().splitlines())


def address_text(texts):
    return (texts['address'] or '') + (' [' + ', '.join(texts['offsets']) + ']' if texts['offsets'] else '')


def native_report(source, target, mode, table):
    """The command line's report of `table` as the page shows it: (the summary line of
    --report text, a row per entry of --report json, its warnings)."""
    text, _ = run_native(source, target, mode, table, '--dry-run', '--report', 'text')
    summary = text.stdout.strip().splitlines()[-1]
    document, _ = run_native(source, target, mode, table, '--dry-run', '--report', 'json')
    report = json.loads(document.stdout)['inputs'][0]
    rows = [[str(entry['line']), entry['description'] or '',
             address_text(entry['before']) + ' → ' + address_text(entry['after']) if entry['after'] else entry['reason'],
             entry['status']] for entry in report['entries']]
    warnings = [(f"line {w['line']}: " if w['line'] else '') + w['message'] for w in report['warnings']]
    return summary, rows, warnings


class Browser:
    """One headless Chromium for every test, downloading into its own folder."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix='tabvox-chromium-')
        self.downloads = pathlib.Path(tempfile.mkdtemp(prefix='tabvox-downloads-'))
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for flag in CHROMIUM_FLAGS + ['--user-data-dir=' + self.profile, '--window-size=1000,900']:
            options.add_argument(flag)
        self.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': str(self.downloads)})

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)

    def wait(self, condition):
        return WebDriverWait(self.driver, WAIT_SECONDS).until(lambda _: condition())

    def element(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def elements(self, selector):
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def open(self, url):
        self.driver.get(url)
        self.wait(lambda: len(self.elements('#from option')) > 1)

    def choose(self, source, target, mode):
        Select(self.element('#from')).select_by_value(source)
        Select(self.element('#to')).select_by_value(target)
        if mode:
            self.element(f'#style input[name="mode"][value="{mode}"]').click()

    def convert(self, table):
        """Chooses `table` and presses Convert; the status once the conversion has ended."""
        self.element('#table').send_keys(str(table))
        self.element('#convert').click()
        self.wait(lambda: self.element('#convert').is_enabled())
        return self.element('#status').text

    def report(self):
        """What #report shows: (its summary, the rows of its table, its warnings)."""
        return self.driver.execute_script('''
            const report = document.getElementById('report');
            const summary = report.querySelector('.summary');
            return [summary ? summary.textContent : null,
                    [...report.querySelectorAll('tbody tr')].map((row) => [...row.cells].map((c) => c.textContent)),
                    [...report.querySelectorAll('.warnings li')].map((item) => item.textContent)];''')

    def options(self, picker):
        """The values of `picker`'s options after its placeholder, read at once (the page may be refilling it)."""
        return self.driver.execute_script(
            'return [...document.querySelectorAll(arguments[0])].map((o) => o.value).slice(1)', picker + ' option')

    def download(self):
        """Follows #download; its name and the bytes saved."""
        for old in self.downloads.iterdir():
            old.unlink()
        link = self.element('#download')
        name = link.get_attribute('download')
        link.click()
        saved = self.downloads / name
        self.wait(lambda: saved.exists() and not list(self.downloads.glob('*.crdownload')))
        return name, saved.read_bytes()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """The page's folder over http://127.0.0.1 (the standard library's http.server)."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f'http://127.0.0.1:{self.httpd.server_address[1]}/{PAGE.name}'

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


browser = None
server = None


def setUpModule():
    global browser, server
    for needed in (PAGE, CONVERTER):
        if not needed.exists():
            raise unittest.SkipTest(f'{needed} is missing: run scripts/web.sh')
    browser = Browser()
    server = Server(PAGE.parent)


def tearDownModule():
    if browser:
        browser.close()
    if server:
        server.close()


class PageTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix='tabvox-tables-'))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def table(self, name, content):
        path = self.folder / name
        path.write_bytes(content)
        return path

    def assert_like_command_line(self, source, target, mode, table):
        browser.choose(source, target, mode)
        status = browser.convert(table)
        converted, expected = native(source, target, mode, table)
        if converted:
            self.assertEqual(status, 'The file has been converted Successfully')
            name, saved = browser.download()
            self.assertEqual(name, table.name.split('.ct')[0] + '_converted.ct')
            self.assertEqual(saved, expected, 'downloaded bytes differ from tabvox-convert')
        else:
            self.assertEqual(status, expected)
            self.assertEqual(browser.elements('#download'), [])

    def test_every_table_and_profile_pair_as_the_command_line_over_http(self):
        browser.open(server.url)
        for source, target, mode in PROFILE_PAIRS:
            for table in [SAMPLE] + REAL_TABLES:
                with self.subTest(pair=f'{source} -> {target} {mode or ""}', table=table.name):
                    self.assert_like_command_line(source, target, mode, table)

    def test_sample_from_disk_in_both_styles(self):
        browser.open(PAGE.as_uri())
        for mode in ('static', 'relative'):
            with self.subTest(mode=mode):
                self.assert_like_command_line('epsxe205', 'epsxe1925', mode, SAMPLE)

    def test_dropped_table_is_the_chosen_table(self):
        browser.open(PAGE.as_uri())
        browser.choose('epsxe205', 'duckstation', None)
        browser.driver.execute_script('''
            const files = new DataTransfer();
            files.items.add(new File([arguments[0]], 'dropped.ct'));
            document.getElementById('drop').dispatchEvent(
                new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));''',
            SAMPLE.read_text(encoding='utf-8'))
        browser.element('#convert').click()
        browser.wait(lambda: browser.element('#convert').is_enabled())
        name, saved = browser.download()
        self.assertEqual((name, saved), ('dropped_converted.ct', native('epsxe205', 'duckstation', None, SAMPLE)[1]))

    def test_failing_entry_is_named_and_nothing_offered(self):
        browser.open(PAGE.as_uri())
        browser.choose('epsxe205', 'duckstation', None)
        self.assertEqual(browser.convert(SAMPLE), 'The file has been converted Successfully')
        bad = self.table('bad.ct', BAD_ENTRY_TABLE)
        status = browser.convert(bad)
        self.assertEqual(status, 'bad.ct: line 8, entry "Hero MP": Address "?12": not a hexadecimal number')
        self.assertEqual((False, status), native('epsxe205', 'duckstation', None, bad))
        self.assertEqual(browser.elements('#download'), [], 'the earlier download must be gone')

    def test_unreadable_tables_get_the_command_line_messages(self):
        browser.open(PAGE.as_uri())
        cases = {
            'notes.ct': b'these are not cheats\n',
            'empty.ct': b'',
            'wide.ct': '<?xml version="1.0"?><CheatTable/>'.encode('utf-16'),
            'wide-be.ct': '<CheatTable/>'.encode('utf-16-be'),
        }
        for name, content in cases.items():
            with self.subTest(name=name):
                self.assert_like_command_line('epsxe205', 'duckstation', None, self.table(name, content))
        self.assertIn('UTF-16', browser.convert(self.folder / 'wide.ct'))

    def test_pickers_offer_the_same_console_and_the_style_only_for_static_targets(self):
        browser.open(PAGE.as_uri())
        options = browser.options
        self.assertEqual(len(options('#from')), BUILT_IN_PROFILES)
        Select(browser.element('#from')).select_by_value('desmume')
        self.assertEqual(options('#to'), ['desmume', 'melonds'])
        Select(browser.element('#to')).select_by_value('melonds')
        self.assertFalse(browser.element('#style').is_displayed())
        Select(browser.element('#to')).select_by_value('desmume')
        self.assertTrue(browser.element('#style').is_displayed())
        Select(browser.element('#from')).select_by_value('epsxe205')
        self.assertEqual(len(options('#to')), 16)
        self.assertFalse(browser.element('#style').is_displayed(), 'a new source clears the target')

    def test_incomplete_choices_get_the_window_messages(self):
        browser.open(PAGE.as_uri())
        browser.element('#convert').click()
        self.assertEqual(browser.element('#status').text, 'Please select two types of Emulators to convert')
        browser.choose('epsxe205', 'epsxe202', None)
        browser.element('#convert').click()
        self.assertEqual(browser.element('#status').text, 'Please select CT file to convert')
        self.assertEqual(browser.convert(SAMPLE), 'Please select Static or Relatic address')
        self.assertEqual(browser.elements('#download'), [])

    def test_keyboard_alone_converts(self):
        browser.open(PAGE.as_uri())
        browser.element('#table').send_keys(str(SAMPLE))
        browser.element('#from').send_keys('ePSXe 2.0.5')
        browser.element('#from').send_keys(Keys.TAB)
        active = browser.driver.switch_to.active_element
        self.assertEqual(active.get_attribute('id'), 'to')
        active.send_keys('Duckstation')
        browser.element('#convert').send_keys(Keys.ENTER)
        browser.wait(lambda: browser.elements('#download'))
        self.assertEqual(browser.driver.switch_to.active_element.get_attribute('id'), 'download')

    def test_report_is_the_command_lines(self):
        browser.open(PAGE.as_uri())
        cases = [(REAL_TABLES[0], 'epsxe170', 'duckstation', None),
                 (REAL_TABLES[4], 'epsxe170', 'duckstation', None),  # entries left, warnings
                 (self.table('bad.ct', BAD_ENTRY_TABLE), 'epsxe205', 'duckstation', None)]
        for table, source, target, mode in cases:
            with self.subTest(table=table.name):
                browser.choose(source, target, mode)
                browser.convert(table)
                summary, rows, warnings = native_report(source, target, mode, table)
                self.assertEqual(browser.report(), [summary, rows, warnings])
        self.assertEqual(rows[-1][2:], ['Address "?12": not a hexadecimal number', 'failed'])
        browser.convert(self.table('notes.ct', b'not a table'))
        self.assertEqual(browser.report(), [None, [], []], 'a table that cannot be read has no report')

    def test_detected_source_is_preselected_only_when_one_fits_and_none_is_chosen(self):
        browser.open(PAGE.as_uri())
        detected = lambda: browser.element('#detected').text
        browser.element('#table').send_keys(str(REAL_TABLES[0]))
        browser.wait(detected)
        self.assertEqual(detected(), 'Looks made for ePSXe 1.7.0 (6 of 6 entries)')
        self.assertEqual(browser.element('#from').get_attribute('value'), 'epsxe170')
        self.assertIn('duckstation', browser.options('#to'), 'the targets follow the preselected source')
        Select(browser.element('#from')).select_by_value('epsxe205')
        browser.element('#table').send_keys(str(REAL_TABLES[1]))
        browser.wait(lambda: '2 of 2' in detected())
        self.assertEqual(browser.element('#from').get_attribute('value'), 'epsxe205', 'a chosen source stays')
        Select(browser.element('#from')).select_by_value('')
        browser.element('#table').send_keys(str(REAL_TABLES[2]))
        browser.wait(lambda: '20 of 20' in detected())
        self.assertEqual(detected(), 'Could be ePSXe 1.9.0, ePSXe 1.8.0 or ePSXe 1.7.0 (20 of 20 entries)')
        self.assertEqual(browser.element('#from').get_attribute('value'), '', 'no guess among several')

    def test_profiles_file_adds_profiles_and_a_refused_one_leaves_the_built_ins(self):
        browser.open(PAGE.as_uri())
        browser.element('#profiles').send_keys(str(EXAMPLE_PROFILES))
        browser.wait(lambda: len(browser.options('#from')) > BUILT_IN_PROFILES)
        self.assertEqual(browser.element('#status').text, 'profiles.example.toml: 2 profiles added')
        self.assertEqual(browser.options('#from')[BUILT_IN_PROFILES:], ['duckstation-ram', 'epsxe-mybuild'])
        browser.choose('epsxe-mybuild', 'duckstation-ram', None)
        browser.convert(SAMPLE)
        self.assertEqual(browser.download()[1], native('epsxe-mybuild', 'duckstation-ram', None, SAMPLE, EXAMPLE_PROFILES)[1])

        refused = self.table('mine.toml', EXAMPLE_PROFILES.read_bytes().replace(b'"epsxe-mybuild"', b'"My Build"'))
        browser.element('#profiles').send_keys(str(refused))
        browser.wait(lambda: len(browser.options('#from')) == BUILT_IN_PROFILES)
        listing = subprocess.run([str(CONVERTER), '--profiles', refused.name, '--list'], cwd=refused.parent,
                                 capture_output=True, text=True)
        expected = listing.stderr.strip().removeprefix('tabvox-convert: ')
        self.assertRegex(expected, r'^mine\.toml:\d+:\d+: key "My Build" ')
        self.assertEqual(browser.element('#status').text, expected)
        self.assertIn('failed', browser.element('#status').get_attribute('class'))
        self.assertEqual(browser.element('#from').get_attribute('value'), '', 'the vanished source is no choice')
        self.assertEqual(browser.convert(SAMPLE), 'Please select two types of Emulators to convert')

    def test_every_control_has_a_label_and_the_page_fits_400_pixels(self):
        browser.open(PAGE.as_uri())
        self.assertEqual(browser.driver.title, 'Tabvox')
        self.assertTrue(browser.element('link[rel="icon"]').get_attribute('href').startswith('data:image/svg+xml'))
        unlabelled = browser.driver.execute_script('''
            return [...document.querySelectorAll('input, select, button')]
                .filter((c) => !(c.labels && c.labels.length) && !c.textContent.trim())
                .map((c) => c.outerHTML);''')
        self.assertEqual(unlabelled, [])
        browser.choose('epsxe170', 'duckstation', None)
        browser.convert(REAL_TABLES[0])
        self.assertTrue(browser.elements('#report tbody tr'), 'the report must be measured too')
        browser.driver.set_window_size(400, 800)
        try:
            overflow = browser.driver.execute_script(
                'return document.documentElement.scrollWidth - document.documentElement.clientWidth')
            self.assertLessEqual(overflow, 0, 'the page scrolls sideways at 400 px')
        finally:
            browser.driver.set_window_size(1000, 900)


if __name__ == '__main__':
    started = time.monotonic()
    run = unittest.main(exit=False, verbosity=2).result
    # A failing subtest is reported under its subtest; count the test it belongs to once.
    failed = len({getattr(test, 'test_case', test).id() for test, _ in run.failures + run.errors})
    print(f'{run.testsRun - failed} passed, {failed} failed ({time.monotonic() - started:.0f} s)')
    raise SystemExit(1 if failed or not run.wasSuccessful() else 0)
