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
GENERATOR = ROOT / 'build' / 'bin' / 'tabvox-generate-table'
SAMPLE = ROOT / 'samples' / 'sample.ct'
REAL_TABLES = sorted((ROOT / 'tests' / 'real_tables' / 'data').glob('*.ct'))
EXAMPLE_PROFILES = ROOT / 'docs' / 'profiles.example.toml'
BUILT_IN_PROFILES = 19
CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync']
WAIT_SECONDS = 60
ANY_NOTE = '\nIn the memory editor, tick "Find console memory" first.'
LARGE_TABLE_SECONDS = 600
# The page's own size limit.
PAGE_LIMIT_BYTES = 120_000_000
# The longest main-thread task a large report may cause, in milliseconds. The target is 200 ms,
# read from the page on a quiet machine (docs/performance.md); on a loaded one scheduling alone can
# pass that, so the test holds the page to what catches a report drawn all at once (tens of seconds).
LONGEST_STALL_MS = 1000

# (source, target, mode): static, relative and any targets, both styles, both consoles.
PROFILE_PAIRS = [
    ('epsxe205', 'any', None),
    ('melonds', 'any', None),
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


# One entry with a long name of several words and a module-relative address, one pointer entry:
# under Duckstation both get its long executable name.
LONG_NAMES_TABLE = b'''<?xml version="1.0" encoding="utf-8"?>
<CheatTable>
  <CheatEntries>
    <CheatEntry>
      <Description>"Infinite health for every character in the party while the battle lasts"</Description>
      <Address>"ePSXe.exe"+A8C0F0</Address>
    </CheatEntry>
    <CheatEntry>
      <Description>"Money"</Description>
      <Address>"ePSXe.exe"+4E8E8</Address>
      <Offsets><Offset>10</Offset><Offset>8B2C0</Offset></Offsets>
    </CheatEntry>
  </CheatEntries>
</CheatTable>
'''


def plain_entries_table(addresses):
    """A table of one plain entry per address."""
    entries = ''.join(f'<CheatEntry><Description>"e{n}"</Description><Address>{address}</Address></CheatEntry>'
                      for n, address in enumerate(addresses))
    return f'<?xml version="1.0"?><CheatTable><CheatEntries>{entries}</CheatEntries></CheatTable>'.encode()


# ePSXe 2.0.5's console memory starts at D12020 and ePSXe 2.0.0's at B8A020, 2 MiB each: four
# entries inside both, one inside 2.0.5's alone. ePSXe 2.0.2 (935140) holds none of them.
FOUR_FIFTHS_TABLE = plain_entries_table(['00D12100', '00D12200', '00D12300', '00D12400', '00E00000'])
FITS_NONE_TABLE = plain_entries_table(['7FFF0000'])

# Starts watching for main-thread tasks of 50 ms and more; window.longestTask holds the longest.
WATCH_LONG_TASKS = '''
window.longestTask = 0;
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) window.longestTask = Math.max(window.longestTask, task.duration);
}).observe({type: 'longtask'});'''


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


def native(source, target, mode, table, *options, profiles=None):
    """What the command line does with `table`: (True, converted bytes) or (False, its message,
    each line after "tabvox-convert: "; where it tells of --force the page offers its button)."""
    run, converted = run_native(source, target, mode, table, *options, profiles=profiles)
    if run.returncode == 0:
        return True, converted
    return False, '\n'.join(line.removeprefix('tabvox-convert: ').removesuffix('; --force converts it anyway')
                             for line in run.stderr.strip().splitlines())


def address_text(texts):
    return (texts['address'] or '') + (' [' + ', '.join(texts['offsets']) + ']' if texts['offsets'] else '')


def native_json(source, target, mode, table):
    """The input's object of the command line's --report json for `table`, without what only a
    run on disk has (its output path, the dry run)."""
    document, _ = run_native(source, target, mode, table, '--dry-run', '--report', 'json')
    report = json.loads(document.stdout)['inputs'][0]
    return {key: value for key, value in report.items() if key not in ('output', 'dry_run')}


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

    def outcome(self):
        """What the page shows of the last conversion: (status, failed?, its links and buttons, a report?)."""
        return self.driver.execute_script('''
            const status = document.getElementById('status');
            return [status.textContent, status.classList.contains('failed'),
                    [...document.querySelectorAll('#download, #force, #report-download')].map((link) => link.id),
                    document.getElementById('report').childElementCount > 0];''')

    def options(self, picker):
        """The values of `picker`'s options after its placeholder, read at once (the page may be refilling it)."""
        return self.driver.execute_script(
            'return [...document.querySelectorAll(arguments[0])].map((o) => o.value).slice(1)', picker + ' option')

    def download(self, link='#download'):
        """Follows the link `link`; its name and the bytes saved."""
        for old in self.downloads.iterdir():
            old.unlink()
        link = self.element(link)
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
    for needed in (PAGE, CONVERTER, GENERATOR):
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
            self.assertEqual(status, 'The file has been converted Successfully' + (ANY_NOTE if target == 'any' else ''))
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
        self.assertEqual(len(options('#from')), BUILT_IN_PROFILES + 1)
        self.assertEqual(browser.element('#from option:last-child').text, 'Any emulator')
        Select(browser.element('#from')).select_by_value('desmume')
        self.assertEqual(options('#to'), ['desmume', 'melonds', 'any'])
        self.assertEqual(browser.element('#to option:last-child').text,
                         'Any emulator (the table finds console memory itself)')
        for target, style in [('melonds', False), ('desmume', True), ('any', False)]:
            Select(browser.element('#to')).select_by_value(target)
            self.assertEqual(browser.element('#style').is_displayed(), style, target)
        Select(browser.element('#from')).select_by_value('epsxe205')
        self.assertEqual(len(options('#to')), BUILT_IN_PROFILES - 2 + 1, 'the PSX profiles and any')
        self.assertFalse(browser.element('#style').is_displayed(), 'a new source clears the target')
        Select(browser.element('#from')).select_by_value('any')
        self.assertEqual(len(options('#to')), BUILT_IN_PROFILES, 'a table for any emulator goes to every profile')
        self.assertNotIn('any', options('#to'))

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
                name, saved = browser.download('#report-download')
                self.assertEqual(name, table.stem + '_report.json')
                page_json = json.loads(saved)['inputs'][0]
                del page_json['output'], page_json['dry_run']
                self.assertEqual(page_json, native_json(source, target, mode, table))
                self.assertEqual(self.warnings_heading(), 'Warnings' if warnings else None)
        self.assertEqual(rows[-1][2:], ['Address "?12": not a hexadecimal number', 'failed'])
        browser.convert(self.table('notes.ct', b'not a table'))
        self.assertEqual(browser.report(), [None, [], []], 'a table that cannot be read has no report')

    def warnings_heading(self):
        """The heading above the warnings, checked to stand before the entries and in the
        failure text's colour; None when there is none."""
        heading = browser.elements('#report .warnings-heading')
        if not heading:
            return None
        before_entries, colour, failure_colour = browser.driver.execute_script('''
            const heading = document.querySelector('#report .warnings-heading');
            const entries = document.querySelector('#report .entries');
            const status = document.getElementById('status');
            const wasFailed = status.classList.contains('failed');
            status.classList.add('failed');
            const colours = [getComputedStyle(heading).color, getComputedStyle(status).color];
            status.classList.toggle('failed', wasFailed);
            return [Boolean(heading.compareDocumentPosition(entries) & Node.DOCUMENT_POSITION_FOLLOWING), ...colours];''')
        self.assertTrue(before_entries, 'the warnings stand above the entries')
        self.assertEqual(colour, failure_colour)
        return heading[0].text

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
        browser.wait(lambda: 'Could be' in detected())
        self.assertEqual(detected(), 'Could be ePSXe 1.9.0, 1.8.0 or 1.7.0')
        self.assertEqual(browser.element('#from').get_attribute('value'), '', 'no guess among several')

    def test_detection_says_when_nothing_fits_and_when_the_chosen_source_fits_clearly_fewer(self):
        browser.open(PAGE.as_uri())
        detected = lambda: browser.element('#detected').text
        browser.element('#table').send_keys(str(self.table('none.ct', FITS_NONE_TABLE)))
        browser.wait(detected)
        self.assertEqual(detected(), 'Fits none of the emulator profiles')
        self.assertEqual(browser.element('#from').get_attribute('value'), '')

        browser.element('#table').send_keys(str(self.table('fifths.ct', FOUR_FIFTHS_TABLE)))
        browser.wait(lambda: 'ePSXe 2.0.5' in detected())
        best = 'Looks made for ePSXe 2.0.5 (5 of 5 entries)'
        cases = [('epsxe205', best),
                 ('epsxe200', best),  # 4 of 5 is not clearly fewer
                 ('epsxe202', best + '; ePSXe 2.0.2 fits none'),
                 ('duckstation', best + '; Duckstation 0.1-4743-g8864b48c fits none')]
        for source, line in cases:
            with self.subTest(source=source):
                Select(browser.element('#from')).select_by_value(source)
                self.assertEqual(detected(), line)

    def test_profiles_file_adds_profiles_and_a_refused_one_leaves_the_built_ins(self):
        browser.open(PAGE.as_uri())
        browser.element('#profiles').send_keys(str(EXAMPLE_PROFILES))
        browser.wait(lambda: len(browser.options('#from')) > BUILT_IN_PROFILES)
        self.assertEqual(browser.element('#status').text, 'profiles.example.toml: 2 profiles added')
        self.assertEqual(browser.options('#from')[BUILT_IN_PROFILES:], ['psxfin-mybuild', 'epsxe-mybuild', 'any'])
        browser.choose('epsxe-mybuild', 'psxfin-mybuild', None)
        browser.convert(SAMPLE)
        self.assertEqual(browser.download()[1], native('epsxe-mybuild', 'psxfin-mybuild', None, SAMPLE, profiles=EXAMPLE_PROFILES)[1])

        refused = self.table('mine.toml', EXAMPLE_PROFILES.read_bytes().replace(b'"epsxe-mybuild"', b'"My Build"'))
        browser.element('#profiles').send_keys(str(refused))
        browser.wait(lambda: len(browser.options('#from')) == BUILT_IN_PROFILES + 1)
        listing = subprocess.run([str(CONVERTER), '--profiles', refused.name, '--list'], cwd=refused.parent,
                                 capture_output=True, text=True)
        expected = listing.stderr.strip().removeprefix('tabvox-convert: ')
        self.assertRegex(expected, r'^mine\.toml:\d+:\d+: key "My Build" ')
        self.assertEqual(browser.element('#status').text, expected)
        self.assertIn('failed', browser.element('#status').get_attribute('class'))
        browser.wait(lambda: browser.element('#detected').text)
        self.assertEqual(browser.element('#from').get_attribute('value'), 'epsxe205',
                         'the vanished source gives way to the one detected again for the chosen table')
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
        browser.choose('epsxe205', 'duckstation', None)
        browser.convert(self.table('names.ct', LONG_NAMES_TABLE))
        self.assertTrue(browser.elements('#report tbody tr'), 'the report must be measured too')
        browser.driver.set_window_size(400, 800)
        try:
            overflow = browser.driver.execute_script(
                'return document.documentElement.scrollWidth - document.documentElement.clientWidth')
            self.assertLessEqual(overflow, 0, 'the page scrolls sideways at 400 px')
            # Each address and its offsets on one line and inside its cell; the long name on
            # several lines, broken between words only.
            addresses, broken_words, name_lines = browser.driver.execute_script('''
                const lines = (range) => new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
                const addresses = [...document.querySelectorAll('#report .address, #report .offsets')].map((part) => {
                  const cell = part.closest('td').getBoundingClientRect();
                  const box = part.getBoundingClientRect();
                  return [part.textContent, part.getClientRects().length, box.left >= cell.left && box.right <= cell.right];
                });
                const name = document.querySelector('#report td.name').firstChild;
                const words = [];
                for (const match of name.data.matchAll(/\\S+/g)) {
                  const range = document.createRange();
                  range.setStart(name, match.index);
                  range.setEnd(name, match.index + match[0].length);
                  if (lines(range) > 1) words.push(match[0]);
                }
                const whole = document.createRange();
                whole.selectNodeContents(name);
                return [addresses, words, lines(whole)];''')
            for text, rectangles, inside in addresses:
                self.assertEqual((text, rectangles, inside), (text, 1, True))
            self.assertIn('"duckstation-qt-x64-ReleaseLTCG.exe"+6D16D8', [text for text, _, _ in addresses])
            self.assertEqual(broken_words, [])
            self.assertGreater(name_lines, 1)
        finally:
            browser.driver.set_window_size(1000, 900)

    def test_a_new_choice_clears_the_outcome(self):
        browser.open(PAGE.as_uri())
        bad = self.table('bad.ct', BAD_ENTRY_TABLE)
        misfit = REAL_TABLES[0]  # made for ePSXe 1.7.0
        # A file input tells of a choice only when it differs from the one before.
        profiles_files = (self.table(f'mine{n}.toml', EXAMPLE_PROFILES.read_bytes()) for n in range(3))
        choices = {
            'source': lambda: Select(browser.element('#from')).select_by_value('epsxe200'),
            'target': lambda: Select(browser.element('#to')).select_by_value('epsxe200'),
            'style': lambda: browser.element('#style input[value="relative"]').click(),
            'table': lambda: browser.element('#table').send_keys(str(REAL_TABLES[1])),
            'profiles file': lambda: browser.element('#profiles').send_keys(str(next(profiles_files))),
        }
        for name, choose in choices.items():
            for table, shown in [(SAMPLE, ['The file has been converted Successfully', False, ['download', 'report-download'], True]),
                                 (bad, [native('epsxe205', 'epsxe202', 'static', bad)[1], True, ['report-download'], True]),
                                 (misfit, [native('epsxe205', 'epsxe202', 'static', misfit)[1], True, ['force'], False])]:
                with self.subTest(choice=name, table=table.name):
                    browser.choose('epsxe205', 'epsxe202', 'static')
                    browser.convert(table)
                    self.assertEqual(browser.outcome(), shown)
                    choose()
                    if name == 'profiles file':
                        browser.wait(lambda: browser.element('#status').text)
                        self.assertRegex(browser.outcome()[0], r'^mine\d\.toml: 2 profiles added$')
                        self.assertEqual(browser.outcome()[1:], [False, [], False])
                    else:
                        self.assertEqual(browser.outcome(), ['', False, [], False])

    def test_a_table_that_does_not_fit_its_source_is_refused_and_converts_anyway(self):
        browser.open(PAGE.as_uri())
        table = REAL_TABLES[0]  # made for ePSXe 1.7.0
        browser.choose('epsxe205', 'duckstation', None)
        status = browser.convert(table)
        self.assertEqual((False, status), native('epsxe205', 'duckstation', None, table))
        self.assertIn('ePSXe 1.7.0', status, 'the refusal names the profile the table fits')
        # It tells only what happened: no report of entries that were not written.
        self.assertEqual(browser.outcome()[1:], [True, ['force'], False])
        self.assertEqual(self.answers(), [['Use ePSXe 1.7.0', 'Convert anyway'], 'Use ePSXe 1.7.0'])
        _, _, warnings = native_report('epsxe205', 'duckstation', None, table)
        browser.element('#force').click()
        browser.wait(lambda: browser.element('#convert').is_enabled())
        self.assertEqual(browser.outcome(), ['The file has been converted Successfully', False, ['download', 'report-download'], True])
        self.assertEqual(browser.download()[1], native('epsxe205', 'duckstation', None, table, '--force')[1])
        self.assertEqual(browser.report()[2], warnings, 'the warning stays')

    def answers(self):
        """The buttons a refusal offers, in order, and the one that has the focus."""
        return browser.driver.execute_script(
            "const buttons = [...document.querySelectorAll('#result button')];"
            "return [buttons.map((b) => b.textContent), document.activeElement.textContent];")

    def test_use_converts_from_the_profile_the_table_fits(self):
        browser.open(PAGE.as_uri())
        table = REAL_TABLES[0]  # made for ePSXe 1.7.0
        browser.choose('epsxe205', 'duckstation', None)
        browser.convert(table)
        browser.element('#result button.use').click()
        browser.wait(lambda: browser.element('#convert').is_enabled() and browser.element('#download'))
        self.assertEqual(browser.element('#from').get_attribute('value'), 'epsxe170')
        self.assertEqual(browser.outcome()[0], 'The file has been converted Successfully')
        self.assertEqual(browser.download()[1], native('epsxe170', 'duckstation', None, table)[1])

    # A source the page chose from an earlier table's detection gives way to a clear detection of
    # this one, and one that could be of several profiles is refused, offering each, as the
    # command line refuses --from auto.
    def test_a_preselected_source_gives_way_to_the_detection(self):
        cases = [(REAL_TABLES[0], 'preselected ePSXe 2.0.5; the table fits ePSXe 1.7.0', ['Use ePSXe 1.7.0']),
                 (REAL_TABLES[2], 'preselected ePSXe 2.0.5; the table could be ePSXe 1.9.0, 1.8.0 or 1.7.0',
                  ['Use ePSXe 1.9.0', 'Use ePSXe 1.8.0', 'Use ePSXe 1.7.0'])]
        for table, told, uses in cases:
            with self.subTest(table=table.name):
                browser.open(PAGE.as_uri())
                browser.element('#table').send_keys(str(SAMPLE))
                browser.wait(lambda: browser.element('#from').get_attribute('value') == 'epsxe205')
                Select(browser.element('#to')).select_by_value('duckstation')
                status = browser.convert(table)
                self.assertEqual(status, table.name + ': ' + told)
                self.assertEqual(browser.outcome()[1:], [True, ['force'], False])
                self.assertEqual(self.answers(), [uses + ['Convert anyway'], uses[0]])
                self.assertEqual(browser.elements('#download'), [])

    def test_a_table_for_any_emulator_converts_back_as_the_one_it_came_from(self):
        browser.open(PAGE.as_uri())
        table = REAL_TABLES[0]  # made for ePSXe 1.7.0
        browser.choose('epsxe170', 'any', None)
        self.assertEqual(browser.convert(table), 'The file has been converted Successfully' + ANY_NOTE)
        name, for_any = browser.download()
        self.assertEqual(for_any, native('epsxe170', 'any', None, table)[1])
        report = json.loads(browser.download('#report-download')[1])['inputs'][0]
        self.assertEqual((report['to'], report['mode']), ('any', None))

        back = self.table(name, for_any)
        browser.choose('any', 'duckstation', None)
        self.assertEqual(browser.convert(back), 'The file has been converted Successfully')
        self.assertEqual(browser.element('#detected').text, 'Looks made for Any emulator (6 of 6 entries)')
        self.assertEqual(browser.download()[1], native('epsxe170', 'duckstation', None, table)[1])

    def test_the_outcome_of_an_earlier_choice_is_dropped(self):
        table = self.folder / 'large.ct'
        subprocess.run([str(GENERATOR), '50000', str(table)], check=True)
        browser.open(PAGE.as_uri())
        browser.choose('epsxe205', 'duckstation', None)
        browser.element('#table').send_keys(str(table))
        browser.element('#convert').click()
        Select(browser.element('#to')).select_by_value('psxfin')
        browser.wait(lambda: browser.element('#convert').is_enabled())
        self.assertEqual(browser.outcome(), ['', False, [], False], 'the Duckstation conversion must not be offered')
        self.assertEqual(browser.convert(table), 'The file has been converted Successfully')
        self.assertEqual(browser.download()[1], native('epsxe205', 'psxfin', None, table)[1])

    def test_a_large_table_never_holds_up_the_page(self):
        table = self.folder / 'large.ct'
        subprocess.run([str(GENERATOR), '300000', str(table)], check=True)
        browser.open(PAGE.as_uri())
        browser.driver.execute_script(WATCH_LONG_TASKS)
        browser.element('#table').send_keys(str(table))
        browser.wait(lambda: browser.element('#detected').text)
        browser.choose('epsxe205', 'duckstation', None)
        browser.element('#convert').click()
        WebDriverWait(browser.driver, LARGE_TABLE_SECONDS).until(lambda _: browser.element('#convert').is_enabled())
        self.assertEqual(browser.element('#status').text, 'The file has been converted Successfully')
        self.assertEqual(browser.report()[0], '270000 entries converted, 30000 left as they are, 0 warnings.')
        self.assertTrue(browser.elements('#download') and browser.elements('#report-download'))
        # Counted by bodies: a query of every row would itself hold up the page.
        rows = lambda: browser.driver.execute_script(
            "return [...document.querySelectorAll('#report tbody')].reduce((n, body) => n + body.childElementCount, 0)")
        browser.wait(lambda: rows() == 1000)
        show_all = browser.element('#report .show-all')
        self.assertEqual(show_all.text, 'Show all 300000 entries')
        show_all.click()
        WebDriverWait(browser.driver, LARGE_TABLE_SECONDS).until(lambda _: rows() == 300000)
        for place in ('document.body.scrollHeight / 2', 'document.body.scrollHeight', '0'):
            browser.driver.execute_script(f'window.scrollTo(0, {place})')
            browser.driver.execute_async_script('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))')
        longest = browser.driver.execute_script('return window.longestTask')
        print(f'\nlongest main-thread task with 300,000 entries: {longest:.0f} ms', flush=True)
        self.assertLess(longest, LONGEST_STALL_MS)

    def test_a_file_too_large_for_the_page_is_refused_from_its_size(self):
        browser.open(PAGE.as_uri())
        browser.choose('epsxe205', 'duckstation', None)
        for size, shown in [(PAGE_LIMIT_BYTES + 1, '120 MB'), (1_200_000_000, '1200 MB')]:
            with self.subTest(size=size):
                huge = self.folder / f'huge{size}.ct'
                with open(huge, 'wb') as sparse:
                    sparse.truncate(size)
                refusal = f'{huge.name}: too large for the page ({shown}): use tabvox-convert'
                browser.element('#table').send_keys(str(huge))
                self.assertEqual(browser.outcome(), [refusal, True, [], False])
                self.assertEqual(browser.element('#detected').text, '', 'the table is not read to detect its source')
                browser.element('#convert').click()
                self.assertEqual(browser.outcome(), [refusal, True, [], False])
        self.assertEqual(browser.convert(SAMPLE), 'The file has been converted Successfully')

    def test_the_policy_runs_only_the_pages_own_script_and_style(self):
        browser.open(PAGE.as_uri())
        policy = browser.element('meta[http-equiv="Content-Security-Policy"]').get_attribute('content')
        directives = {part.split()[0]: part.split()[1:] for part in policy.split(';') if part.strip()}
        for directive in ('form-action', 'base-uri', 'object-src', 'default-src'):
            self.assertEqual(directives[directive], ["'none'"], directive)
        self.assertRegex(' '.join(directives['script-src']), r"^'sha256-[A-Za-z0-9+/]{43}=' 'wasm-unsafe-eval'$")
        self.assertRegex(' '.join(directives['style-src']), r"^'sha256-[A-Za-z0-9+/]{43}='$")
        # Each injection would set document.title if it ran; the error event the handler waits
        # for does come, and the policy reports what it refused.
        injections = {
            'onerror handler': "<img src=\"data:,\" onerror=\"document.title = 'injected'\">",
            'inline script': '<script>document.title = "injected"</script>',
        }
        for name, markup in injections.items():
            with self.subTest(injection=name):
                refused = browser.driver.execute_async_script('''
                    const done = arguments[arguments.length - 1];
                    const refused = [];
                    document.addEventListener('securitypolicyviolation', (event) => refused.push(event.violatedDirective));
                    const holder = document.createElement('div');
                    holder.innerHTML = arguments[0];
                    const script = holder.querySelector('script');
                    if (script) {
                      // Scripts parsed by innerHTML never run; one made afresh runs unless refused.
                      const fresh = document.createElement('script');
                      fresh.textContent = script.textContent;
                      script.replaceWith(fresh);
                    }
                    const image = holder.querySelector('img');
                    if (image) image.addEventListener('error', () => setTimeout(() => done(refused), 100));
                    document.body.append(holder);
                    if (!image) setTimeout(() => done(refused), 100);''', markup)
                self.assertEqual(browser.driver.title, 'Tabvox')
                self.assertTrue(refused and all(d.startswith('script-src') for d in refused), refused)


if __name__ == '__main__':
    started = time.monotonic()
    run = unittest.main(exit=False, verbosity=2).result
    # A failing subtest is reported under its subtest; count the test it belongs to once.
    failed = len({getattr(test, 'test_case', test).id() for test, _ in run.failures + run.errors})
    print(f'{run.testsRun - failed} passed, {failed} failed ({time.monotonic() - started:.0f} s)')
    raise SystemExit(1 if failed or not run.wasSuccessful() else 0)
