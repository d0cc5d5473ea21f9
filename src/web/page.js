'use strict';
// The page over the converter worker: pickers, output style, table choice, Convert, download.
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

  let profiles = [];
  let download = null;  // the object URL behind #download, released when it goes
  let busy = false;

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
        if (!from.value) from.replaceChildren(option('', 'Choose the source'), ...profiles.map((p) => option(p.key, p.label)));
        convert.disabled = busy;
        return;
      }
      finished(data.status, !data.converted);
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
    worker.postMessage({from: from.value, to: to.value, mode: chosenMode(), name: file.name, bytes}, [bytes]);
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
    if (event.dataTransfer.files.length) table.files = event.dataTransfer.files;
  });
  table.addEventListener('change', clearOutcome);
})();
