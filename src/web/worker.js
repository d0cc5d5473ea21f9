'use strict';
// The converter worker: starts the module, hands the page the profiles, and reads profiles files,
// detects and converts the tables it receives, so that a large table never blocks the page.
const starting = createTabvox();

starting.then(
    (tabvox) => postMessage({type: 'ready', profiles: tabvox.profiles()}),
    (error) => postMessage({type: 'converted', converted: false, status: 'The converter could not start: ' + error}));

function convert(tabvox, data) {
  let result;
  try {
    result = tabvox.convert(data.from, data.to, data.mode, data.name, new Uint8Array(data.bytes));
  } catch (error) {
    // The module aborted (for instance out of memory): the page starts a fresh worker.
    result = {converted: false, broken: true, status: data.name + ': the browser could not convert it: ' + error.message};
  }
  postMessage({type: 'converted', ...result}, result.bytes ? [result.bytes.buffer] : []);
}

function detect(tabvox, data) {
  let found = {best: []};
  try {
    found = tabvox.detect(new Uint8Array(data.bytes));
  } catch (error) {
    // Only a guess for the picker: a table it cannot read is left to the conversion to explain.
  }
  postMessage({type: 'detected', table: data.table, ...found});
}

function useProfiles(tabvox, data) {
  const outcome = tabvox.useProfiles(data.name, new Uint8Array(data.bytes));
  postMessage({type: 'profiles', ...outcome, profiles: tabvox.profiles()});
}

const handlers = {convert, detect, profiles: useProfiles};

onmessage = async ({data}) => {
  const tabvox = await starting;
  handlers[data.type](tabvox, data);
};
