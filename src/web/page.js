'use strict';
// The page over the converter worker: pickers, the user's profiles file, output style, table
// choice with the detected source, Convert, the report and the download.
(() => {
  // The window's texts for incomplete choices.
  const NO_EMULATORS = 'Please select two types of Emulators to convert';
  const NO_TABLE = 'Please select CT file to convert';
  const NO_STYLE = 'Please select Static or Relatic address';

  const form = document.getElementById('converter');
  const from = document.getElementById('from');
  const to = document.getElementById('to');
  const style = document.getElementById('style');
  const table = document.getElementById('table');
  const drop = document.getElementById('drop');
  const convert = document.getElementById('convert');
  const status = document.getElementById('status');
  const result = document.getElementById('result');
  const report = document.getElementById('report');
  const detected = document.getElementById('detected');
  const profilesFile = document.getElementById('profiles');

  let profiles = [];
  let download = null;  // the object URL behind #download, released when it goes
  let busy = false;
  let chosenTables = 0;  // counts the tables chosen, so that a late detection of an earlier one is dropped

  function show(text, failed) {
    status.textContent = text;
    status.classList.toggle('failed', failed);
  }

  function clearOutcome() {
    if (download) URL.revokeObjectURL(download);
    download = null;
    result.replaceChildren();
    report.replaceChildren();
  }

  function option(value, text) {
    const item = document.createElement('option');
    item.value = value;
    item.textContent = text;
    return item;
  }

  function profile(key) { return profiles.find((p) => p.key === key); }

  // The source picker over the current profiles, keeping the choice while it still exists.
  function fillSources() {
    const keptSource = profile(from.value) ? from.value : '';
    const keptTarget = to.value;
    from.replaceChildren(option('', 'Choose the source'), ...profiles.map((p) => option(p.key, p.label)));
    from.value = keptSource;
    fillTargets();
    if ([...to.options].some((o) => o.value === keptTarget)) to.value = keptTarget;
    showStyle();
  }

  function fillTargets() {
    const source = profile(from.value);
    to.replaceChildren(option('', source ? 'Choose the target' : 'Choose the source first'));
    if (source) {
      for (const p of profiles) if (p.console === source.console) to.append(option(p.key, p.label));
    }
    showStyle();
  }

  // The style is a choice only for targets that keep console memory at a fixed address.
  function showStyle() {
    const target = profile(to.value);
    style.hidden = !(target && target.isStatic);
  }

  function chosenMode() {
    if (style.hidden) return 'relative';
    const checked = style.querySelector('input[name="mode"]:checked');
    return checked ? checked.value : '';
  }

  // The checks of the window's Convert, in its order; '' when the choices are complete.
  function incomplete() {
    if (!from.value || !to.value) return NO_EMULATORS;
    if (!table.files.length) return NO_TABLE;
    if (!chosenMode()) return NO_STYLE;
    return '';
  }

  function cell(row, text) {
    const item = document.createElement('td');
    item.textContent = text;
    row.append(item);
  }

  function addressText(texts) {
    return (texts.address ?? '') + (texts.offsets.length ? ' [' + texts.offsets.join(', ') + ']' : '');
  }

  // The report of one table: its summary, a row per entry (before -> after, or why it was not
  // converted) and the warnings.
  function showReport(summary, json) {
    const input = JSON.parse(json).inputs[0];
    const heading = document.createElement('p');
    heading.className = 'summary';
    heading.textContent = summary;
    const table = document.createElement('table');
    const head = table.createTHead().insertRow();
    for (const title of ['Line', 'Entry', 'Address', 'Status']) {
      const item = document.createElement('th');
      item.scope = 'col';
      item.textContent = title;
      head.append(item);
    }
    const body = table.createTBody();
    for (const entry of input.entries) {
      const row = body.insertRow();
      row.className = entry.status;
      cell(row, String(entry.line));
      cell(row, entry.description ?? '');
      cell(row, entry.after ? addressText(entry.before) + ' → ' + addressText(entry.after) : entry.reason);
      cell(row, entry.status);
    }
    const entries = document.createElement('div');
    entries.className = 'entries';
    entries.append(table);
    report.replaceChildren(heading, entries);
    if (!input.warnings.length) return;
    const warnings = document.createElement('ul');
    warnings.className = 'warnings';
    for (const warning of input.warnings) {
      const item = document.createElement('li');
      item.textContent = (warning.line ? 'line ' + warning.line + ': ' : '') + warning.message;
      warnings.append(item);
    }
    report.append(warnings);
  }

  function detectionText(found) {
    if (!found.best.length) return '';
    const labels = found.best.map((key) => profile(key).label);
    const named = labels.length === 1 ? 'Looks made for ' + labels[0]
                                      : 'Could be ' + labels.slice(0, -1).join(', ') + ' or ' + labels.at(-1);
    return named + ' (' + found.score + ' of ' + found.entries + ' entries)';
  }

  // A detected source is preselected only when it is the one best profile and no source is chosen.
  function showDetection(found) {
    if (found.table !== chosenTables) return;
    detected.textContent = detectionText(found);
    if (found.best.length === 1 && !from.value) {
      from.value = found.best[0];
      fillTargets();
    }
  }

  async function tableChosen() {
    clearOutcome();
    detected.textContent = '';
    const chosen = ++chosenTables;
    if (!table.files.length) return;
    try {
      const bytes = await table.files[0].arrayBuffer();
      worker.postMessage({type: 'detect', table: chosen, bytes}, [bytes]);
    } catch (error) {
      // Unreadable: Convert says so.
    }
  }

  async function profilesChosen() {
    if (!profilesFile.files.length) return;
    const file = profilesFile.files[0];
    try {
      const bytes = await file.arrayBuffer();
      worker.postMessage({type: 'profiles', name: file.name, bytes}, [bytes]);
    } catch (error) {
      show(file.name + ': the file could not be read', true);
    }
  }

  function offerDownload(bytes, name) {
    download = URL.createObjectURL(new Blob([bytes], {type: 'application/xml'}));
    const link = document.createElement('a');
    link.id = 'download';
    link.href = download;
    link.download = name;
    link.textContent = 'Download ' + name;
    result.append(link);
    link.focus();
  }

  const workerSource = URL.createObjectURL(new Blob(
      [document.getElementById('worker-source').textContent], {type: 'text/javascript'}));
  let worker = null;

  function finished(text, failed) {
    busy = false;
    convert.disabled = false;
    show(text, failed);
  }

  function startWorker() {
    worker = new Worker(workerSource);
    worker.onmessage = ({data}) => {
      if (data.type === 'ready') {
        profiles = data.profiles;
        if (!from.value) fillSources();
        convert.disabled = busy;
        return;
      }
      if (data.type === 'detected') return showDetection(data);
      if (data.type === 'profiles') {
        profiles = data.profiles;
        fillSources();
        return show(data.status, !data.read);
      }
      finished(data.status, !data.converted);
      if (data.report) showReport(data.summary, data.report);
      if (data.converted) offerDownload(data.bytes, data.name);
      if (data.broken) restartWorker();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      finished('The converter stopped: ' + (event.message || 'unknown failure'), true);
      restartWorker();
    };
  }

  function restartWorker() {
    worker.terminate();
    startWorker();
  }

  startWorker();

  from.addEventListener('change', fillTargets);
  to.addEventListener('change', showStyle);

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (busy) return;
    clearOutcome();
    const problem = incomplete();
    if (problem) return show(problem, true);
    const file = table.files[0];
    busy = true;
    convert.disabled = true;
    show('Converting ' + file.name + '…', false);
    let bytes;
    try {
      bytes = await file.arrayBuffer();
    } catch (error) {
      return finished(file.name + ': the file could not be read', true);
    }
    worker.postMessage({type: 'convert', from: from.value, to: to.value, mode: chosenMode(), name: file.name, bytes}, [bytes]);
  });

  // Dropping a table anywhere on the zone chooses it as the file chooser would.
  for (const type of ['dragenter', 'dragover']) {
    drop.addEventListener(type, (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
  }
  for (const type of ['dragleave', 'drop']) drop.addEventListener(type, () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    if (!event.dataTransfer.files.length) return;
    table.files = event.dataTransfer.files;
    tableChosen();
  });
  table.addEventListener('change', tableChosen);
  profilesFile.addEventListener('change', profilesChosen);
})();
