'use strict';
// The converter worker: starts the module, hands the page the profiles, and reads profiles files,
// detects and converts the tables it receives, so that a large table never blocks the page. The
// page gets a converted table and its report as Blobs, and the report's entries in pieces it asks
// for, so that it never parses or copies a large report at once.
const starting = createTabvox();

starting.then(
    (tabvox) => postMessage({type: 'ready', profiles: tabvox.profiles()}),
    (error) => postMessage({type: 'stopped', status: 'The converter could not start: ' + error}));

// The entries of the last report, kept for the pieces the page asks for.
let entries = [];
// The page's number for the table the module holds, read and not yet converted; null for none.
let held = null;

async function bytesOf(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// The report's name beside the table's: "game.ct" -> "game_report.json".
function reportName(name) {
  return name.replace(/\.[^.]*$/, '') + '_report.json';
}

// Has the module hold the table `data.file`, the page's table number `data.table`, unless it
// does already; false when the file cannot be read.
async function hold(tabvox, data) {
  if (held === data.table) return true;
  held = null;
  let bytes;
  try {
    bytes = await bytesOf(data.file);
  } catch (error) {
    return false;
  }
  tabvox.chooseTable(data.file.name, bytes);
  held = data.table;
  return true;
}

async function convert(tabvox, data) {
  const name = data.file.name;
  if (!await hold(tabvox, data)) {
    return postMessage({type: 'converted', job: data.job, converted: false, status: name + ': the file could not be read'});
  }
  held = null;
  let result;
  try {
    result = tabvox.convert(data.from, data.to, data.mode, data.force, name, data.preselected);
  } catch (error) {
    // The module aborted: the page starts a fresh worker. What the module throws that is not a
    // JavaScript error is a C++ exception no handler took, in practice a failed allocation.
    const reason = error instanceof Error ? error.message : 'out of memory';
    result = {converted: false, broken: true, status: name + ': the browser could not convert it: ' + reason};
  }
  const message = {type: 'converted', job: data.job, converted: result.converted, status: result.status,
                   refused: result.refused, offers: result.offers, forceable: result.forceable, broken: result.broken};
  if (result.report) {
    const input = JSON.parse(result.report).inputs[0];
    entries = input.entries;
    message.summary = result.summary;
    message.warnings = input.warnings;
    message.entries = entries.length;
    message.report = new Blob([result.report], {type: 'application/json'});
    message.reportName = reportName(name);
  }
  if (result.converted) {
    message.table = new Blob([result.bytes], {type: 'application/xml'});
    message.name = result.name;
  }
  postMessage(message);
}

// The entries [start, start + count) of the last report.
function rows(tabvox, data) {
  postMessage({type: 'rows', job: data.job, start: data.start, entries: entries.slice(data.start, data.start + data.count)});
}

// Only a guess for the picker: a table that cannot be read is left to the conversion to explain.
async function detect(tabvox, data) {
  const found = await hold(tabvox, data) ? tabvox.detect() : {read: false};
  postMessage({type: 'detected', table: data.table, ...found});
}

async function useProfiles(tabvox, data) {
  let outcome;
  try {
    outcome = tabvox.useProfiles(data.file.name, await bytesOf(data.file));
  } catch (error) {
    outcome = {read: false, status: data.file.name + ': the file could not be read'};
  }
  postMessage({type: 'profiles', ...outcome, announce: data.announce, profiles: tabvox.profiles()});
}

const handlers = {convert, rows, detect, profiles: useProfiles};

// One message at a time, in the order sent: reading one file never lets a later message overtake
// it. A fault no handler expects is thrown outside the chain, where the page sees it and starts a
// fresh worker.
let queue = starting;
onmessage = ({data}) => {
  queue = queue.then(async (tabvox) => {
    await handlers[data.type](tabvox, data);
    return tabvox;
  }).catch((error) => {
    setTimeout(() => { throw error; });
    return starting;
  });
};
