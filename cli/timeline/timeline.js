// The timeline page of a run: lays the run out from the data the program wrote into the page
// (#run: its length, scenes and lanes of marks). Every place and width comes from here: marks
// are placed by their times in CSS (--t0, --d) against one scale (--px, pixels a second).
(function () {
  'use strict';
  const run = JSON.parse(document.getElementById('run').textContent);
  const chart = document.getElementById('chart');
  const grid = document.getElementById('grid');
  const root = document.documentElement;
  const namesWidth = 300;
  const longestName = 44;
  const legend = {
    play: 'playing', oneshot: 'a sound played once', shown: 'shown', alive: 'alive (a clone)',
    download: 'downloading', cached: 'from the cache', failed: 'failed', input: 'your input',
    change: 'a change', hidden: 'hidden', info: 'a log line', error: 'an error',
  };
  let px = 10;

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // A name too long for its column keeps its start and its end, which tell most: a picture's
  // address keeps its host and its file.
  function shortened(text) {
    if (text.length <= longestName) return text;
    const head = Math.ceil((longestName - 1) / 2), tail = longestName - 1 - head;
    return text.slice(0, head) + '\u2026' + text.slice(text.length - tail);
  }

  function mark(m, point) {
    const e = element('div', 'mark ' + (point ? 'point ' : 'span ') + m.style);
    e.style.setProperty('--t0', m.start);
    if (!point) e.style.setProperty('--d', m.end - m.start);
    e.dataset.line = m.line;
    return e;
  }

  function row(className, name, full) {
    const r = element('div', 'row ' + className);
    const n = element('div', 'name', name);
    if (full && full !== name) n.title = full;
    r.append(n, element('div', 'marks'));
    return r;
  }

  // The lanes whose every mark is a point in the launch's first second are initial states (a
  // setting read, a file found, a permission asked): they share one "start" row.
  const launch = 1;
  const initial = l => l.spans.length === 0 && l.points.length > 0 && l.points.every(p => p.start <= launch);
  const start = run.lanes.filter(initial);
  const lanes = run.lanes.filter(l => !initial(l));

  // The axis: ticks, and the scenes' names in their bands.
  const axis = row('', 'time');
  axis.id = 'axis';
  const bands = element('div');
  bands.id = 'bands';
  const bandNames = [];
  run.scenes.forEach((s, i) => {
    const band = element('div', 'band' + (i % 2 ? ' odd' : ''));
    const label = element('div', 'band-name', s.name);
    label.title = 'scene ' + s.name + ' from ' + s.start.toFixed(3) + ' s to ' + s.end.toFixed(3) + ' s';
    for (const e of [band, label]) {
      e.style.left = 'calc(' + s.start + ' * var(--px))';
      e.style.width = 'calc(' + (s.end - s.start) + ' * var(--px))';
    }
    bands.append(band);
    axis.lastChild.append(label);
    bandNames.push({label, seconds: s.end - s.start});
  });
  grid.append(bands, axis);

  const groups = [];
  function group(kind, members, label) {
    const header = row('group', label + ' (' + members.length + ')');
    header.dataset.kind = kind;
    const rows = members.map(l => {
      const r = row('lane', shortened(l.label), l.label);
      r.dataset.kind = l.kind;
      r.dataset.subject = l.subject;
      const marks = r.lastChild;
      for (const s of l.spans) marks.append(mark(s, false));
      for (const p of l.points) marks.append(mark(p, true));
      return r;
    });
    header.firstChild.addEventListener('click', () => {
      header.classList.toggle('collapsed');
      filter();
    });
    grid.append(header, ...rows);
    groups.push({header, rows});
  }
  if (start.length) {
    // One row for them all; each mark still names its lane in its lines.
    const merged = {kind: 'start', subject: start.map(l => l.subject).join(' '), label: 'initial states', spans: [],
                    points: []};
    for (const l of start) merged.points.push(...l.points);
    group('start', [merged], 'start');
  }
  const kinds = [];
  for (const l of lanes) if (!kinds.includes(l.kind)) kinds.push(l.kind);
  for (const k of kinds) group(k, lanes.filter(l => l.kind === k), k);

  const used = new Set();
  for (const l of run.lanes) for (const m of l.spans.concat(l.points)) used.add(m.style);
  const legendList = document.getElementById('legend');
  for (const [style, meaning] of Object.entries(legend)) {
    if (!used.has(style)) continue;
    const item = element('li');
    item.append(element('span', 'mark ' + (style === 'input' || style === 'change' || style === 'info' ||
                                           style === 'error' || style === 'hidden' ? 'point ' : '') + style),
                meaning);
    legendList.append(item);
  }

  // Filtering by subject or kind; a collapsed group keeps its header only.
  const filterBox = document.getElementById('filter');
  function filter() {
    const words = filterBox.value.trim().toLowerCase();
    for (const g of groups) {
      let shown = 0;
      for (const r of g.rows) {
        const matches = !words || r.dataset.subject.toLowerCase().includes(words) ||
                        r.dataset.kind.toLowerCase().includes(words);
        if (matches) ++shown;
        r.classList.toggle('hidden-lane', !matches || g.header.classList.contains('collapsed'));
      }
      g.header.classList.toggle('hidden-lane', shown === 0);
    }
  }
  filterBox.addEventListener('input', filter);

  function step() {
    for (const s of [0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600]) if (s * px >= 70) return s;
    return 7200;
  }
  function layout() {
    root.style.setProperty('--px', px + 'px');
    root.style.setProperty('--names', namesWidth + 'px');
    const width = Math.ceil(run.until * px);
    for (const m of grid.querySelectorAll('.marks')) m.style.width = width + 'px';
    grid.style.width = (namesWidth + width) + 'px';
    bands.style.width = width + 'px';
    // Each scene's name stays inside its band, cut short; a band too narrow for a letter shows none.
    for (const b of bandNames) b.label.classList.toggle('hidden-lane', b.seconds * px < 14);
    const ticks = axis.lastChild;
    ticks.querySelectorAll('.tick').forEach(t => t.remove());
    const s = step();
    for (let t = 0; t <= run.until + 1e-9; t += s) {
      const tick = element('div', 'tick', (Math.round(t * 10) / 10) + ' s');
      tick.style.left = (t * px) + 'px';
      ticks.append(tick);
    }
  }
  function zoom(factor) {
    // The time at the middle of the view stays there.
    const middle = (chart.scrollLeft + (chart.clientWidth - namesWidth) / 2) / px;
    px = Math.min(2000, Math.max(0.01, px * factor));
    layout();
    chart.scrollLeft = middle * px - (chart.clientWidth - namesWidth) / 2;
  }
  function fit() {
    px = Math.max(0.01, (chart.clientWidth - namesWidth - 2) / Math.max(run.until, 0.001));
    layout();
    chart.scrollLeft = 0;
  }
  document.getElementById('zoomIn').onclick = () => zoom(2);
  document.getElementById('zoomOut').onclick = () => zoom(0.5);
  document.getElementById('fit').onclick = fit;
  document.addEventListener('keydown', e => {
    if (e.target === filterBox || e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key === '+' || e.key === '=') zoom(2);
    else if (e.key === '-') zoom(0.5);
    else if (e.key === '0') fit();
    else return;
    e.preventDefault();
  });
  chart.addEventListener('wheel', e => {
    if (e.ctrlKey || e.metaKey) {
      e.preventDefault();
      zoom(e.deltaY < 0 ? 1.25 : 0.8);
    }
  }, {passive: false});
  const hover = document.getElementById('hover');
  chart.addEventListener('mouseover', e => {
    if (e.target.dataset && e.target.dataset.line) hover.textContent = e.target.dataset.line;
  });

  fit();
  document.body.dataset.ready = '1';
})();
