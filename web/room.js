// A game room of the server that served the page: the room's screen drawn on
// the page's canvas and its tones on the page's speaker instead of a game
// of the page's own, every key, click and tap sent to the room, and a bar
// outside the canvas with the room's state, its link and who sits where.
// The messages are those of console/room_protocol.h and
// console/room_screen.h; each is checked whole before any of it is used.

const ROOM = {
  KEY: 0x01, SCREEN: 0x10, TONE: 0x11, BELL: 0x12, JOIN: 0x20, CREATE: 0x21, SIT: 0x22, SEAT: 0x23,
  LIST_MAPS: 0x24, GET_MAP: 0x25, WELCOME: 0x30, SEATS: 0x31, MAPS: 0x32, MAP: 0x33, ENDED: 0x34,
  TOKEN_BYTES: 16, MAX_SEATS: 4, MAX_MESSAGE: 8192, SEAT_HOST: 1, SEAT_PRESENT: 2,
  END_GAME: 1, END_FAULT: 2, CLOSE_REPLACED: 4001,
};
// A dropped connection is tried again after this long, for as long as the
// page stays open.
const ROOM_RETRY_MS = 700;
// The seat secrets of a room this browser has held, kept so that a link
// opened again (a reload, a new tab, the next day) takes its seat back. A
// tab holds a lock of the Web Locks API on the secret it uses, so that two
// tabs of one browser never take one seat; the tab's own comes first.
const roomSecretKey = (tokenHex) => 'keppu-huone-' + tokenHex;
const ROOM_SECRETS_KEPT = 4;
const roomLocks = () => (window.isSecureContext && navigator.locks ? navigator.locks : null);

const toHex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
function fromHex(text) {
  if (!/^[0-9a-fA-F]{32}$/.test(text || '')) return null;
  return Uint8Array.from(text.match(/../g), (h) => parseInt(h, 16));
}

// A map's file name as the game's folders have them.
const ROOM_MAP_NAME = /^[A-Za-z0-9!#$%&'()\-@^_`{}~]{1,8}\.map$/i;

// The room's token of a link: the page's address with it as the fragment.
function roomTokenOfLink(hash) {
  return fromHex(hash.replace(/^#/, ''));
}

// A MSG_SCREEN payload applied to screen, or false (screen unchanged) when
// it is not well formed.
function applyRoomScreen(screen, p) {
  if (p.length < 5 || (p[0] & ~1) !== 0 || (p[1] !== 40 && p[1] !== 80)) return false;
  const columns = p[1];
  if (p[2] < 1 || p[2] > columns || p[3] < 1 || p[3] > 25 || p[4] > 1) return false;
  for (let at = 5; at < p.length;) {
    if (p.length - at < 3) return false;
    const row = p[at], from = p[at + 1], count = p[at + 2];
    if (row >= 25 || count === 0 || from + count > columns || p.length - at - 3 < count * 2) return false;
    at += 3 + count * 2;
  }
  if (p[0] & 1) for (let i = 0; i < screen.cells.length; i += 2) { screen.cells[i] = 32; screen.cells[i + 1] = 7; }
  screen.columns = columns;
  screen.cursor = { x: p[2], y: p[3], visible: p[4] === 1 };
  for (let at = 5; at < p.length;) {
    const row = p[at], from = p[at + 1], count = p[at + 2];
    screen.cells.set(p.subarray(at + 3, at + 3 + count * 2), (row * 80 + from) * 2);
    at += 3 + count * 2;
  }
  return true;
}

// draw(screen): the room's screen to show; tone(hz, atMs); bell().
function makeRoom(draw, tone, bell) {
  const bar = document.getElementById('room');
  const stateLine = document.getElementById('room-state');
  const linkField = document.getElementById('room-link');
  const seatList = document.getElementById('room-seats');
  const mapsButton = document.getElementById('room-maps-button');
  const mapList = document.getElementById('room-maps');
  const room = {
    state: 'none',  // connecting, connected, reconnecting, closed
    closedText: '',
    token: null, id: 0, secret: null, keysFrom: -1, seats: [], slotCount: 0, humans: 0,
    socket: null, create: null, triedSecret: false, welcomed: false,
    screen: { columns: 40, cells: new Uint8Array(25 * 80 * 2), cursor: { x: 1, y: 1, visible: false } },
  };
  for (let i = 0; i < room.screen.cells.length; i += 2) { room.screen.cells[i] = 32; room.screen.cells[i + 1] = 7; }

  function storedSecrets() {
    const key = roomSecretKey(toHex(room.token));
    const found = [];
    try {
      found.push(sessionStorage.getItem(key));
      found.push(...JSON.parse(localStorage.getItem(key) || '[]'));
    } catch (error) { /* nothing kept */ }
    return [...new Set(found.filter((s) => fromHex(s)))];
  }

  // Holds the lock of a secret for as long as the tab lives: true when it
  // was free (or where the browser has no locks, for the tab's own secret).
  function holdSecret(hex) {
    const locks = roomLocks();
    if (!locks) return Promise.resolve(hex === storedSecrets()[0] && !!sessionStorage.getItem(roomSecretKey(toHex(room.token))));
    return new Promise((resolve) => {
      locks.request(roomSecretKey(toHex(room.token)) + '-' + hex, { ifAvailable: true }, (lock) => {
        resolve(!!lock);
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  // The first kept secret no other tab of this browser holds, or null.
  async function freeSecret() {
    for (const hex of storedSecrets()) if (await holdSecret(hex)) return fromHex(hex);
    return null;
  }

  function keepSecret() {
    const key = roomSecretKey(toHex(room.token));
    const hex = toHex(room.secret);
    holdSecret(hex);
    try {
      sessionStorage.setItem(key, hex);
      const kept = JSON.parse(localStorage.getItem(key) || '[]').filter((s) => s !== hex);
      localStorage.setItem(key, JSON.stringify([hex, ...kept].slice(0, ROOM_SECRETS_KEPT)));
    } catch (error) { /* the tab's memory keeps it */ }
  }

  function send(kind, payload = []) {
    if (!room.socket || room.socket.readyState !== WebSocket.OPEN || !room.welcomed && kind !== ROOM.JOIN && kind !== ROOM.CREATE) return;
    const m = new Uint8Array(1 + payload.length);
    m[0] = kind;
    m.set(payload, 1);
    room.socket.send(m);
  }

  function connect() {
    room.welcomed = false;
    const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/room');
    socket.binaryType = 'arraybuffer';
    room.socket = socket;
    socket.onopen = async () => {
      if (room.create) return send(ROOM.CREATE, room.create);
      const secret = room.secret || (room.triedSecret ? null : await freeSecret());
      room.triedSecret = true;
      const m = new Uint8Array(ROOM.TOKEN_BYTES + (secret ? ROOM.TOKEN_BYTES : 0));
      m.set(room.token);
      if (secret) m.set(secret, ROOM.TOKEN_BYTES);
      room.usedStored = !!secret && !room.secret;
      send(ROOM.JOIN, m);
    };
    socket.onmessage = (e) => {
      if (socket === room.socket && e.data instanceof ArrayBuffer && e.data.byteLength <= ROOM.MAX_MESSAGE)
        take(new Uint8Array(e.data));
    };
    socket.onclose = (e) => { if (socket === room.socket) dropped(e); };
  }

  // A close before the welcome with the server's refusal (1008): a stored
  // secret it does not take is forgotten and the room joined anew; anything
  // else refused ends here. A seat taken by its secret elsewhere is not taken
  // back (two would take it from each other in turn). A drop after the
  // welcome is tried again.
  function dropped(e) {
    room.socket = null;
    if (room.state === 'closed') return;
    if (e.code === ROOM.CLOSE_REPLACED) return close(pageText('roomReplaced'));
    if (!room.welcomed && e.code === 1008) {
      if (room.usedStored && !room.secret && !room.create) {
        room.usedStored = false;
        return setTimeout(connect, 0);
      }
      return close(pageText('roomRefused'));
    }
    if (!room.token) return close(pageText('roomRefused'));
    setState('reconnecting');
    setTimeout(connect, ROOM_RETRY_MS);
  }

  function close(text) {
    room.closedText = text;
    setState('closed');
    if (room.socket) room.socket.close();
  }

  function take(m) {
    const p = m.subarray(1);
    switch (m[0]) {
    case ROOM.SCREEN:
      if (applyRoomScreen(room.screen, p)) draw(room.screen);
      break;
    case ROOM.TONE:
      if (p.length === 10) {
        const view = new DataView(p.buffer, p.byteOffset, p.length);
        tone(view.getUint16(8, true), Number(view.getBigInt64(0, true)));
      }
      break;
    case ROOM.BELL: bell(); break;
    case ROOM.WELCOME: welcome(p); break;
    case ROOM.SEATS:
      if (p.length >= 3 && (p.length - 3) % 3 === 0 && p[1] <= ROOM.MAX_SEATS && !(p[2] >> p[1])) seats(p);
      break;
    case ROOM.MAPS: showMaps(p); break;
    case ROOM.MAP: downloadMap(p); break;
    case ROOM.ENDED:
      if (p.length === 1) close(pageText(p[0] === ROOM.END_FAULT ? 'roomFault' : 'roomEnded'));
      break;
    default: break;
    }
  }

  function welcome(p) {
    if (p.length !== 2 * ROOM.TOKEN_BYTES + 1) return;
    room.token = p.slice(0, ROOM.TOKEN_BYTES);
    room.id = p[ROOM.TOKEN_BYTES];
    room.secret = p.slice(ROOM.TOKEN_BYTES + 1);
    room.create = null;
    room.welcomed = true;
    keepSecret();
    // The address bar holds the room's link: a reload comes back here.
    history.replaceState(null, '', location.pathname + location.search + '#' + toHex(room.token));
    linkField.value = location.href;
    setState('connected');
  }

  function seats(p) {
    room.keysFrom = p[0];
    room.slotCount = p[1];
    room.humans = p[2];
    room.seats = [];
    for (let at = 3; at < p.length; at += 3) room.seats.push({ id: p[at], seat: p[at + 1], flags: p[at + 2] });
    showSeats();
  }

  // The host's view of the room's maps folder: a button a map, which
  // downloads it.
  function showMaps(p) {
    const names = new TextDecoder('latin1').decode(p).split('\n').slice(0, -1).filter((n) => ROOM_MAP_NAME.test(n));
    mapList.textContent = '';
    if (!names.length) mapList.textContent = pageText('mapNoMaps');
    for (const name of names) {
      const button = mapButton(name, () => send(ROOM.GET_MAP, [...name].map((c) => c.charCodeAt(0))));
      button.dataset.roomMap = name;
      const item = document.createElement('li');
      item.append(button);
      mapList.append(item);
    }
  }

  function downloadMap(p) {
    if (p.length < 1 || p[0] + 1 > p.length) return;
    const name = new TextDecoder('latin1').decode(p.subarray(1, 1 + p[0]));
    if (!ROOM_MAP_NAME.test(name)) return;
    const url = URL.createObjectURL(new Blob([p.subarray(1 + p[0])], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  const isHost = () => room.seats.some((s) => s.id === room.id && (s.flags & ROOM.SEAT_HOST));
  const isHumanSlot = (seat) => seat >= 1 && seat <= room.slotCount && ((room.humans >> (seat - 1)) & 1) === 1;

  // One line a participant: where they sit, a choice of seat for the host
  // (for everyone) and for each one themselves, among the human players'
  // slots; then the player table's slots, and whose keys count.
  function showSeats() {
    seatList.textContent = '';
    const host = isHost();
    // Only the host may ask for the maps: the server closes on anyone else.
    mapsButton.hidden = !host;
    if (!host) mapList.textContent = '';
    for (const s of room.seats.slice().sort((a, b) => (a.seat || 9) - (b.seat || 9) || a.id - b.id)) {
      const item = document.createElement('li');
      const marks = [s.id === room.id ? pageText('roomYou') : '', s.flags & ROOM.SEAT_HOST ? pageText('roomHost') : '',
        s.flags & ROOM.SEAT_PRESENT ? '' : pageText('roomAway')].filter(Boolean).join(' ');
      const name = document.createElement('span');
      name.textContent = pageText('roomParticipant', { id: s.id }) + (marks ? ' ' + marks : '') + ': ';
      item.append(name);
      item.dataset.id = s.id;
      item.dataset.seat = s.seat;
      if (host || s.id === room.id) {
        const choice = document.createElement('select');
        choice.setAttribute('aria-label', pageText('roomSeatChoice'));
        for (let seat = 0; seat <= ROOM.MAX_SEATS; ++seat) {
          if (seat && !isHumanSlot(seat)) continue;
          const option = document.createElement('option');
          option.value = seat;
          option.textContent = seat ? pageText('roomSeat', { seat }) : pageText('roomWatching');
          option.selected = seat === s.seat;
          choice.append(option);
        }
        choice.addEventListener('change', () => {
          const seat = Number(choice.value);
          if (host) send(ROOM.SEAT, [s.id, seat]);
          else send(ROOM.SIT, [seat]);
        });
        item.append(choice);
      } else {
        const where = document.createElement('span');
        where.textContent = s.seat ? pageText('roomSeat', { seat: s.seat }) : pageText('roomWatching');
        item.append(where);
      }
      seatList.append(item);
    }
    const slots = document.createElement('li');
    slots.className = 'slots';
    const kinds = [];
    for (let seat = 1; seat <= room.slotCount; ++seat)
      kinds.push(pageText(isHumanSlot(seat) ? 'roomSlotHuman' : 'roomSlotComputer', { seat }));
    slots.textContent = pageText('roomSlots', { slots: kinds.join(', ') });
    seatList.append(slots);
    const heard = document.createElement('li');
    heard.className = 'heard';
    heard.textContent = room.keysFrom > 0 ? pageText('roomKeysFromSeat', { seat: room.keysFrom }) : pageText('roomKeysFromHost');
    seatList.append(heard);
  }

  function setState(state) {
    room.state = state;
    const text = state === 'closed' ? room.closedText : pageText({ connecting: 'roomConnecting',
      connected: 'roomConnected', reconnecting: 'roomReconnecting' }[state]);
    stateLine.textContent = text;
    bar.dataset.state = state;
    document.title = 'Keppu – ' + text;
  }

  mapsButton.addEventListener('click', () => { if (isHost()) send(ROOM.LIST_MAPS); });

  function begin() {
    bar.hidden = false;
    setState('connecting');
    connect();
  }

  return {
    active: () => room.state !== 'none',
    // Joins the room of a link's token.
    join(token) {
      room.token = token;
      begin();
    },
    // Opens a new room with the start map's bytes (may be empty).
    open(mapBytes) {
      room.create = mapBytes || new Uint8Array(0);
      begin();
    },
    key(bytes) {
      if (room.state === 'connected') send(ROOM.KEY, bytes);
    },
    // What tests may read: nothing secret.
    snapshot: () => ({ state: room.state, id: room.id, keysFrom: room.keysFrom, host: isHost(),
      slotCount: room.slotCount, humans: room.humans,
      seats: room.seats.map((s) => ({ ...s })), link: room.token && room.welcomed ? location.href : '' }),
  };
}
