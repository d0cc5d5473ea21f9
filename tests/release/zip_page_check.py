"""The page as the Windows zip ships it, opened from file:// in headless Chromium: it shows its
version and its notices, and converts a table to the bytes tabvox-convert writes.

    /usr/bin/python3 tests/release/zip_page_check.py PAGE TABLE VERSION    (scripts/check_zip.sh)
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'web'))
from page_test import Browser, native  # noqa: E402  the page tests' browser and command line

NOTICES = ['MIT License', 'tinyxml2', 'nlohmann-json', 'toml++', 'CLI11', 'Qt 6', 'Emscripten', 'winpthreads',
           'GCC Runtime Library Exception']


def main(page, table, version):
    browser = Browser()
    try:
        browser.open(page.as_uri())
        footer = browser.element('#version').text
        assert f'Tabvox {version}' in footer, f'the footer reads {footer!r}'
        notices = browser.element('#notices pre').get_attribute('textContent')
        missing = [name for name in NOTICES if name not in notices]
        assert not missing, f'the notices lack {missing}'

        browser.choose('epsxe205', 'duckstation', None)
        browser.convert(table)
        name, saved = browser.download()
        converted, expected = native('epsxe205', 'duckstation', None, table)
        assert converted, expected
        assert name == table.stem + '_converted.ct', f'offered as {name!r}'
        assert saved == expected, 'the downloaded table differs from what tabvox-convert writes'
    finally:
        browser.close()


if __name__ == '__main__':
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3])
