'use strict';
// The converter worker: starts the module, hands the page the profiles and converts the tables it
// receives, so that a large table never blocks the page.
const starting = createTabvox();

starting.then(
    (tabvox) => postMessage({type: 'ready', profiles: tabvox.profiles()}),
    (error) => postMessage({type: 'converted', converted: false, status: 'The converter could not start: ' + error}));

onmessage = async ({data}) => {
  const tabvox = await starting;
  let result;
  try {
    result = tabvox.convert(data.from, data.to, data.mode, data.name, new Uint8Array(data.bytes));
  } catch (error) {
    // The module aborted (for instance out of memory): the page starts a fresh worker.
    result = {converted: false, broken: true, status: data.name + ': the browser could not convert it: ' + error.message};
  }
  postMessage({type: 'converted', ...result}, result.bytes ? [result.bytes.buffer] : []);
};
