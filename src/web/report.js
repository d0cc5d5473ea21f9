'use strict';
// The report of one conversion in #report: the summary line, the link to the whole report as
// JSON, the warnings under their heading, and a row per entry. The entries come from the worker
// in pieces and are drawn a piece at a time, the first ones at once and the rest on "Show all",
// so that a table of hundreds of thousands of entries never holds up the page.
const reportView = (() => {
  const FIRST_ENTRIES = 1000;
  const PIECE = 2000;          // entries per message from the worker
  const ROWS_PER_BODY = 250;   // entries per <tbody>, which the browser skips while it is off screen
  const FIRST_WARNINGS = 1000;

  const report = document.getElementById('report');
  let shown = null;  // the report on screen: {job, entries, wanted, drawn, body, more, link}
  let ask = null;    // asks the worker for entries: ask(job, start, count)

  function element(tag, className, text) {
    const item = document.createElement(tag);
    if (className) item.className = className;
    if (text !== undefined) item.textContent = text;
    return item;
  }

  function clear() {
    if (shown && shown.link) URL.revokeObjectURL(shown.link);
    shown = null;
    report.replaceChildren();
  }

  // An address with its offsets as pieces that each stay whole on one line.
  function addressParts(texts) {
    const parts = [element('span', 'address', texts.address ?? '')];
    if (texts.offsets.length) parts.push(' ', element('span', 'offsets', '[' + texts.offsets.join(', ') + ']'));
    return parts;
  }

  function row(entry) {
    const line = element('tr', entry.status);
    const address = element('td');
    if (entry.after) address.append(...addressParts(entry.before), ' → ', ...addressParts(entry.after));
    else address.textContent = entry.reason;
    line.append(element('td', '', String(entry.line)), element('td', 'name', entry.description ?? ''), address,
                element('td', '', entry.status));
    return line;
  }

  function entriesTable() {
    const table = element('table');
    const head = table.createTHead().insertRow();
    for (const title of ['Line', 'Entry', 'Address', 'Status']) {
      const item = element('th', '', title);
      item.scope = 'col';
      head.append(item);
    }
    return table;
  }

  function warningsList(warnings) {
    const list = element('ul', 'warnings');
    for (const warning of warnings.slice(0, FIRST_WARNINGS)) {
      list.append(element('li', '', (warning.line ? 'line ' + warning.line + ': ' : '') + warning.message));
    }
    const more = warnings.length - FIRST_WARNINGS;
    if (more > 0) list.append(element('li', 'more', '… and ' + more + ' more in the report (JSON)'));
    return list;
  }

  function askNext() {
    const start = shown.drawn + shown.asked;
    const count = Math.min(PIECE, shown.wanted - start);
    if (count <= 0) return;
    shown.asked += count;
    ask(shown.job, start, count);
  }

  function offerAll() {
    const button = element('button', 'show-all', 'Show all ' + shown.entries + ' entries');
    button.type = 'button';
    button.addEventListener('click', () => {
      button.remove();
      shown.wanted = shown.entries;
      askNext();
    });
    return button;
  }

  // Draws the report of conversion `job` ({summary, warnings, entries (the count), report (a Blob),
  // reportName}) and asks for its first entries.
  function show(job, data) {
    clear();
    shown = {job, entries: data.entries, wanted: Math.min(FIRST_ENTRIES, data.entries), drawn: 0, asked: 0};
    shown.link = URL.createObjectURL(data.report);
    const download = element('a', '', 'Download the report (JSON)');
    download.id = 'report-download';
    download.href = shown.link;
    download.download = data.reportName;
    report.append(element('p', 'summary', data.summary), download);
    if (data.warnings.length) report.append(element('h2', 'warnings-heading', 'Warnings'), warningsList(data.warnings));
    shown.table = entriesTable();
    const entries = element('div', 'entries');
    entries.append(shown.table);
    report.append(entries);
    if (shown.entries > shown.wanted) report.append(offerAll());
    askNext();
  }

  // Draws a piece of entries from the worker, in bodies of ROWS_PER_BODY rows, and asks for the
  // next one first, so that the worker prepares it meanwhile.
  function add(job, start, entries) {
    if (!shown || job !== shown.job || start !== shown.drawn) return;
    shown.asked -= entries.length;
    shown.drawn += entries.length;
    askNext();
    for (let first = 0; first < entries.length; first += ROWS_PER_BODY) {
      const body = element('tbody');
      body.append(...entries.slice(first, first + ROWS_PER_BODY).map(row));
      shown.table.append(body);
    }
  }

  return {
    connect(asker) { ask = asker; },
    show,
    add,
    clear,
  };
})();
