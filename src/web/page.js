'use strict';
// The page over the converter worker: pickers, the user's profiles file, output style, table
// choice with the detected source, Convert, the report and the download.
(() => {
  // The window's texts for incomplete choices.
  const NO_EMULATORS = 'Please select two types of Emulators to convert';
  const NO_TABLE = 'Please select CT file to convert';
  const NO_STYLE = 'Please select Static or Relatic address';
  // The key of the any-profiles, one per console: their tables find console memory themselves.
  const ANY = 'any';
  // The largest table the page takes. Converting a table holds it many times over in the module's
  // memory (its bytes, the parsed document, the converted bytes and the report): 11 to 13 times
  // its size for generated tables of 28 to 140 MiB. The memory cannot grow past 2 GiB, and a
  // 196 MiB table ran out of it.
  const LARGEST_TABLE = 120e6;

  const form = document.getElementById('converter');
  const from = document.getElementById('from');
  const to = document.getElementById('to');
  const style = document.getElementById('style');
  const table = document.getElementById('table');
  const drop = document.getElementById('drop');
  const convert = document.getElementById('convert');
  const status = document.getElementById('status');
  const result = document.getElementById('result');
  const detected = document.getElementById('detected');
  const profilesFile = document.getElementById('profiles');

  let profiles = [];
  let download = null;  // the object URL behind #download, released when it goes
  let busy = false;
  let chosenTables = 0;  // counts the tables chosen: the worker holds a table by its number, and a
                         // late detection of an earlier one is dropped
  let choices = 0;       // counts the choices made, so that the outcome of earlier ones is dropped
  let found = null;      // the detection of the chosen table
  let preselected = false;  // the source was chosen by the page, from a table's detection, not by the user

  function show(text, failed) {
    status.textContent = text;
    status.classList.toggle('failed', failed);
  }

  function clearOutcome() {
    if (download) URL.revokeObjectURL(download);
    download = null;
    result.replaceChildren();
    reportView.clear();
  }

  // A new choice makes the outcome on screen, and that of a conversion still running, stale.
  function chosen() {
    ++choices;
    clearOutcome();
    show('', false);
  }

  // "game.ct: too large for the page (412 MB): use tabvox-convert", or '' for a table the page takes.
  function tooLarge(file) {
    if (file.size <= LARGEST_TABLE) return '';
    return file.name + ': too large for the page (' + Math.round(file.size / 1e6) + ' MB): use tabvox-convert';
  }

  function option(value, text) {
    const item = document.createElement('option');
    item.value = value;
    item.textContent = text;
    return item;
  }

  // The profile of key `key`; for "any", the any-profile of `console` (the first one's without).
  function profile(key, console) {
    return profiles.find((p) => p.key === key && (!console || !p.isAny || p.console === console));
  }

  function emulators() { return profiles.filter((p) => !p.isAny); }

  // The source picker over the current profiles and "Any emulator", keeping the choice while it
  // still exists.
  function fillSources() {
    const keptSource = profile(from.value) ? from.value : '';
    const keptTarget = to.value;
    const any = profile(ANY);
    from.replaceChildren(option('', 'Choose the source'), ...emulators().map((p) => option(p.key, p.label)),
                         ...(any ? [option(ANY, any.name)] : []));
    from.value = keptSource;
    fillTargets();
    if ([...to.options].some((o) => o.value === keptTarget)) to.value = keptTarget;
    showStyle();
  }

  // The targets of the source's console, then its any-profile; every profile for a table made for
  // any emulator.
  function fillTargets() {
    const source = profile(from.value);
    to.replaceChildren(option('', source ? 'Choose the target' : 'Choose the source first'));
    if (source && source.isAny) {
      to.append(...emulators().map((p) => option(p.key, p.label)));
    } else if (source) {
      to.append(...emulators().filter((p) => p.console === source.console).map((p) => option(p.key, p.label)));
      const any = profile(ANY, source.console);
      if (any) to.append(option(ANY, any.label));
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

  // The window's detection line for the source chosen so far, as the converter words it.
  function detectionText() {
    if (!found || !found.read) return '';
    return found.lines[from.value] ?? found.lines[''];
  }

  // A detected source is preselected only when it is the one best profile and no source is chosen.
  function showDetection(detection) {
    if (detection.table !== chosenTables) return;
    found = detection;
    if (found.read && found.best.length === 1 && !from.value) {
      from.value = found.best[0];
      preselected = true;
      fillTargets();
    }
    detected.textContent = detectionText();
  }

  // Detects the chosen table's source against the current profiles.
  function detect() {
    found = null;
    detected.textContent = '';
    if (!table.files.length || tooLarge(table.files[0])) return;
    worker.postMessage({type: 'detect', table: chosenTables, file: table.files[0]});
  }

  // A table too large for the page is refused at once, from its size alone.
  function tableChosen() {
    chosen();
    ++chosenTables;
    if (table.files.length && tooLarge(table.files[0])) show(tooLarge(table.files[0]), true);
    detect();
  }

  // The worker reads the chosen profiles file; a fresh worker reads it again, without saying so.
  function sendProfiles(announce) {
    if (profilesFile.files.length) worker.postMessage({type: 'profiles', file: profilesFile.files[0], announce});
  }

  function profilesChosen() {
    chosen();
    sendProfiles(true);
  }

  function button(text, chosen) {
    const made = document.createElement('button');
    made.type = 'button';
    made.textContent = text;
    made.addEventListener('click', chosen);
    result.append(made);
    return made;
  }

  // Makes `key` the source as a choice by hand does, keeping the target while it is still offered.
  function useSource(key) {
    const keptTarget = to.value;
    from.value = key;
    preselected = false;
    fillTargets();
    if ([...to.options].some((o) => o.value === keptTarget)) to.value = keptTarget;
    showStyle();
    detected.textContent = detectionText();
  }

  // A refused table: each profile it fits is offered, the first as the answer the page expects,
  // and it can be converted all the same from the source as it is.
  function offerChoices(data) {
    const uses = data.offers.map((offer) => {
      const use = button('Use ' + offer.label, () => {
        chosen();
        useSource(offer.key);
        if (!incomplete()) startConversion(false);
      });
      use.className = 'use';
      return use;
    });
    if (data.forceable) button('Convert anyway', () => startConversion(true)).id = 'force';
    if (uses.length) uses[0].focus();
  }

  function offerDownload(table, name) {
    download = URL.createObjectURL(table);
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

  // The outcome of the conversion of choices `job`, unless a choice has been made since.
  function converted(data) {
    if (data.job !== choices) {
      busy = false;
      convert.disabled = false;
    } else {
      finished(data.status, !data.converted);
      if (data.report) reportView.show(data.job, data);
      if (data.converted) offerDownload(data.table, data.name);
      if (data.refused) offerChoices(data);
    }
    if (data.broken) restartWorker();
  }

  // New profiles refill the pickers and change what the chosen table fits.
  function profilesRead(data) {
    profiles = data.profiles;
    fillSources();
    if (data.announce) show(data.status, !data.read);
    detect();
  }

  const replies = {
    ready(data) {
      profiles = data.profiles;
      if (!from.value) fillSources();
      convert.disabled = busy;
    },
    detected: showDetection,
    profiles: profilesRead,
    rows(data) { reportView.add(data.job, data.start, data.entries); },
    converted,
    stopped(data) { finished(data.status, true); },
  };

  function startWorker() {
    worker = new Worker(workerSource);
    worker.onmessage = ({data}) => replies[data.type](data);
    worker.onerror = (event) => {
      event.preventDefault();
      finished('The converter stopped: ' + (event.message || 'unknown failure'), true);
      restartWorker();
    };
  }

  function restartWorker() {
    worker.terminate();
    startWorker();
    sendProfiles(false);
  }

  startWorker();
  reportView.connect((job, start, count) => worker.postMessage({type: 'rows', job, start, count}));

  from.addEventListener('change', () => {
    chosen();
    preselected = false;
    fillTargets();
    detected.textContent = detectionText();
  });
  to.addEventListener('change', () => {
    chosen();
    showStyle();
  });
  style.addEventListener('change', chosen);

  // Converts the chosen table with the choices on screen; `force` converts one that does not fit
  // its source all the same.
  function startConversion(force) {
    if (busy) return;
    clearOutcome();
    const problem = incomplete();
    if (problem) return show(problem, true);
    const file = table.files[0];
    const refusal = tooLarge(file);
    if (refusal) return show(refusal, true);
    busy = true;
    convert.disabled = true;
    show('Converting ' + file.name + '…', false);
    worker.postMessage({type: 'convert', job: choices, table: chosenTables, file, force,
                        from: from.value, to: to.value, mode: chosenMode(), preselected});
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    startConversion(false);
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
