'use strict';
// The report of one conversion in #report: the summary line, the link to the whole report as
// JSON, the warnings under their heading, and a row per entry. The entries come from the worker
// in pieces, the first ones at once and the rest on "Show all", and are drawn a few rows at a
// time between the page's other work, so that a table of hundreds of thousands of entries never
// holds up the page.
const reportView = (() => {
  const FIRST_ENTRIES = 1000;
  const PIECE = 500;           // entries per message from the worker
  const ROWS_PER_BODY = 100;   // rows per <tbody>, which the browser skips while it is off screen
  const ROWS_PER_STEP = 25;    // rows drawn between looks at the clock
  const SLICE_MS = 12;         // drawing time before the page gets its turn
  const FIRST_WARNINGS = 1000;

  const report = document.getElementById('report');
  let shown = null;  // the report on screen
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

  // Asks for the next piece when the one being drawn is the last one here, so that the worker
  // prepares it meanwhile and few pieces wait in the page.
  function askMore(view) {
    if (view.waiting || view.received >= view.wanted || view.pieces.length > 1) return;
    view.waiting = true;
    ask(view.job, view.received, Math.min(PIECE, view.wanted - view.received));
  }

  // Draws rows of the waiting pieces for SLICE_MS, into bodies of ROWS_PER_BODY rows, and comes
  // back for the rest after the page's other work.
  function draw(view) {
    if (view !== shown) return;
    const started = performance.now();
    while (view.pieces.length && performance.now() - started < SLICE_MS) {
      if (!view.body || view.bodyRows === ROWS_PER_BODY) {
        view.body = view.table.appendChild(element('tbody'));
        view.bodyRows = 0;
      }
      const piece = view.pieces[0];
      const end = Math.min(piece.length, view.offset + ROWS_PER_STEP, view.offset + ROWS_PER_BODY - view.bodyRows);
      view.body.append(...piece.slice(view.offset, end).map(row));
      view.bodyRows += end - view.offset;
      view.offset = end;
      if (end < piece.length) continue;
      view.pieces.shift();
      view.offset = 0;
      askMore(view);
    }
    view.drawing = view.pieces.length > 0;
    if (view.drawing) setTimeout(draw, 0, view);
  }

  function offerAll() {
    const button = element('button', 'show-all', 'Show all ' + shown.entries + ' entries');
    button.type = 'button';
    button.addEventListener('click', () => {
      button.remove();
      shown.wanted = shown.entries;
      askMore(shown);
    });
    return button;
  }

  // Draws the report of conversion `job` ({summary, warnings, entries (the count), report (a Blob),
  // reportName}) and asks for its first entries.
  function show(job, data) {
    clear();
    shown = {job, entries: data.entries, wanted: Math.min(FIRST_ENTRIES, data.entries), received: 0, waiting: false,
             pieces: [], offset: 0, drawing: false, body: null, bodyRows: 0};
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
    askMore(shown);
  }

  // Takes a piece of entries from the worker, the one asked for last.
  function add(job, start, entries) {
    const view = shown;
    if (!view || job !== view.job || start !== view.received) return;
    view.waiting = false;
    view.received += entries.length;
    view.pieces.push(entries);
    askMore(view);
    if (!view.drawing) {
      view.drawing = true;
      setTimeout(draw, 0, view);
    }
  }

  return {
    connect(asker) { ask = asker; },
    show,
    add,
    clear,
  };
})();
