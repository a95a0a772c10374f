#include "server/page.h"

// On the game's page as this server serves it: a "Shared table" button
// that shows the table (names set as text, never as markup), each entry with
// Watch and Download; and quentaroSendRun(bytes), which the page calls with
// the run behind an entry it saved, to put it on the shared table.
const char* const SharedTableScript = R"js('use strict';
(() => {
  const button = document.createElement('button');
  button.textContent = 'Shared table';
  button.id = 'shared-table-button';
  button.style.cssText = 'position:fixed;top:8px;right:8px;z-index:10';
  const panel = document.createElement('div');
  panel.id = 'shared-table';
  panel.hidden = true;
  panel.style.cssText = 'position:fixed;top:40px;right:8px;z-index:10;background:#000;' +
    'color:#ccc;border:1px solid #555;padding:8px;font:14px monospace;max-height:80vh;' +
    'overflow:auto';
  const cell = (row, text) => {
    const td = row.insertCell();
    td.textContent = text;
    return td;
  };
  const link = (td, text, href, download) => {
    const a = document.createElement('a');
    a.textContent = text;
    a.href = href;
    a.style.color = '#5ff';
    if (download) a.download = '';
    td.append(a, ' ');
  };
  const show = () => fetch('api/table?limit=50').then((r) => r.json()).then((entries) => {
    const table = document.createElement('table');
    const head = table.insertRow();
    for (const title of ['Rank', 'Name', 'Level', 'Score', '']) cell(head, title);
    for (const e of entries) {
      const row = table.insertRow();
      cell(row, e.rank);
      cell(row, e.name);
      cell(row, e.level);
      cell(row, e.score);
      const run = `api/runs/${e.id}.qrec`;
      const actions = cell(row, '');
      link(actions, 'Watch', `./?playback=${run}`, false);
      link(actions, 'Download', run, true);
    }
    panel.replaceChildren(table);
  }, () => { panel.textContent = 'The shared table cannot be read now.'; });
  button.addEventListener('click', () => {
    panel.hidden = !panel.hidden;
    if (!panel.hidden) show();
  });
  document.body.append(button, panel);
  // What came of a run sent, for a few seconds over the picture.
  const note = document.createElement('div');
  note.id = 'shared-table-note';
  note.hidden = true;
  note.style.cssText = 'position:fixed;top:8px;left:50%;transform:translateX(-50%);' +
    'z-index:10;background:#000;color:#ff5;padding:4px 8px;font:16px monospace';
  document.body.append(note);
  const say = (text) => {
    note.textContent = text;
    note.hidden = false;
    clearTimeout(say.timer);
    say.timer = setTimeout(() => { note.hidden = true; }, 5000);
  };
  window.quentaroSendRun = (bytes) => fetch('api/runs', {
    method: 'POST',
    body: bytes,
    headers: { 'Content-Type': 'application/octet-stream' },
  }).then((r) => r.json().then((answer) => (r.ok ? `Shared table: rank ${answer.rank}` :
    `Shared table: refused (${answer.error || r.status})`)), () => 'Shared table: not sent')
    .then(say);
})();
)js";
