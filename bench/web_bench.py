"""Speed of the browser page beside the native command line on the benchmarks' generated table.

    /usr/bin/python3 bench/web_bench.py [--entries 200000] [--runs 3]

Needs build/web/tabvox.html (scripts/web.sh) and the release build's tabvox-convert and
tabvox-generate-table. Prints, per profile pair, the median wall time of tabvox-convert (start,
load, convert, atomic save) and of the page (from pressing Convert until the download is offered:
reading the chosen file, the worker's conversion and the converted bytes handed back), and their
ratio; the target is a ratio of at most 1.5.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tests' / 'web'))
from page_test import CONVERTER, PAGE, ROOT, Browser  # noqa: E402

GENERATOR = ROOT / 'build' / 'bin' / 'tabvox-generate-table'
PAIRS = [('epsxe205', 'epsxe202', 'static'), ('epsxe205', 'duckstation', None)]

# Presses Convert and answers the milliseconds until the page has offered the download.
TIMED_CONVERT = '''
const done = arguments[arguments.length - 1];
const status = document.getElementById('status');
const started = performance.now();
new MutationObserver((changes, observer) => {
  if (document.getElementById('convert').disabled) return;
  observer.disconnect();
  done({ms: performance.now() - started, status: status.textContent});
}).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
document.getElementById('convert').click();
'''


def native_seconds(source, target, mode, table, output):
    command = [str(CONVERTER), '--from', source, '--to', target, '-o', str(output), str(table)]
    if mode:
        command += ['--mode', mode]
    started = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def page_seconds(browser):
    outcome = browser.driver.execute_async_script(TIMED_CONVERT)
    if outcome['status'] != 'The file has been converted Successfully':
        raise SystemExit('web_bench: the page did not convert: ' + outcome['status'])
    return outcome['ms'] / 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--entries', type=int, default=200_000)
    parser.add_argument('--runs', type=int, default=3)
    args = parser.parse_args()
    for needed in (PAGE, CONVERTER, GENERATOR):
        if not needed.exists():
            raise SystemExit(f'web_bench: {needed} is missing (scripts/web.sh and the release build make it)')

    with tempfile.TemporaryDirectory(prefix='tabvox-web-bench-') as folder:
        table = pathlib.Path(folder) / 'generated.ct'
        subprocess.run([str(GENERATOR), str(args.entries), str(table)], check=True)
        print(f'Generated table: {args.entries} entries, {table.stat().st_size / 2**20:.1f} MiB; '
              f'median of {args.runs} runs; load average {os.getloadavg()[0]:.1f}')
        browser = Browser()
        browser.driver.set_script_timeout(600)
        try:
            browser.open(PAGE.as_uri())
            browser.element('#table').send_keys(str(table))
            for source, target, mode in PAIRS:
                browser.choose(source, target, mode)
                native = statistics.median(native_seconds(source, target, mode, table, pathlib.Path(folder) / 'out.ct')
                                           for _ in range(args.runs))
                page = statistics.median(page_seconds(browser) for _ in range(args.runs))
                label = f'{source} -> {target}' + (f' {mode}' if mode else '')
                print(f'{label:34} native {native:6.2f} s   page {page:6.2f} s   page/native {page / native:4.2f}x')
        finally:
            browser.close()


if __name__ == '__main__':
    main()
