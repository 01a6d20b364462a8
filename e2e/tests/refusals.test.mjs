// What the browser bridge refuses, and what it survives. Plain HTTP and WebSocket clients, so that every
// header can be chosen.

import assert from 'node:assert/strict';
import { existsSync, readdirSync } from 'node:fs';
import { connect } from 'node:net';
import { after, before, test } from 'node:test';

import WebSocket from 'ws';

import { startApp } from '../lib/app.mjs';

let app;

before(async () => {
  app = await startApp();
});

after(async () => {
  await app?.stop();
});

// Sends one raw request and gives the status line and the body length of the answer.
function rawRequest(lines) {
  return new Promise((resolve, reject) => {
    const socket = connect(app.port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (c) => {
      chunks.push(c);
      const text = Buffer.concat(chunks).toString('latin1');
      const end = text.indexOf('\r\n\r\n');
      if (end < 0) return;
      const head = text.slice(0, end);
      const length = Number(/content-length: *(\d+)/i.exec(head)?.[1] ?? 0);
      socket.destroy();
      resolve({ status: head.split('\r\n')[0], length });
    });
    socket.on('error', reject);
    socket.write(`${lines.join('\r\n')}\r\n\r\n`);
  });
}

// Sends a request head and a body, and gives the status line, the head and the body of the whole answer.
function rawExchange(lines, body) {
  return new Promise((resolve, reject) => {
    const socket = connect(app.port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (c) => {
      chunks.push(c);
      const all = Buffer.concat(chunks);
      const end = all.indexOf('\r\n\r\n');
      if (end < 0) return;
      const head = all.subarray(0, end).toString('latin1');
      const length = Number(/content-length: *(\d+)/i.exec(head)?.[1] ?? 0);
      if (all.length < end + 4 + length) return;
      socket.destroy();
      resolve({ status: head.split('\r\n')[0], head, body: all.subarray(end + 4, end + 4 + length).toString() });
    });
    socket.on('error', reject);
    socket.write(`${lines.join('\r\n')}\r\n\r\n`);
    socket.write(body);
  });
}

// Every file under the staging folder, at any depth.
const stagedFiles = () =>
  existsSync(`${app.appData}/staging`)
    ? readdirSync(`${app.appData}/staging`, { recursive: true, withFileTypes: true }).filter((e) => e.isFile())
    : [];

function upgrade({ target, host, origin }) {
  const lines = [
    `GET ${target} HTTP/1.1`,
    'Connection: Upgrade',
    'Upgrade: websocket',
    'Sec-WebSocket-Version: 13',
    'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==',
  ];
  if (host !== null) lines.push(`Host: ${host}`);
  if (origin !== null) lines.push(`Origin: ${origin}`);
  return lines;
}

const good = () => ({
  target: `/ipc?token=${app.token}`,
  host: `127.0.0.1:${app.port}`,
  origin: `http://127.0.0.1:${app.port}`,
});

test('the page origin with the token opens the socket', async () => {
  assert.equal((await rawRequest(upgrade(good()))).status, 'HTTP/1.1 101 Switching Protocols');
});

const refused = [
  ['no token', () => ({ ...good(), target: '/ipc' })],
  ['an empty token', () => ({ ...good(), target: '/ipc?token=' })],
  ['a wrong token', () => ({ ...good(), target: `/ipc?token=${app.token.replace(/.$/, (c) => (c === '0' ? '1' : '0'))}` })],
  ['a foreign Origin', () => ({ ...good(), origin: 'http://evil.example' })],
  ['a foreign Origin on the same port', () => ({ ...good(), origin: `http://localhost:${app.port}` })],
  ['no Origin', () => ({ ...good(), origin: null })],
  ['a Host that is not the loopback address', () => ({ ...good(), host: `evil.example:${app.port}` })],
  ['Host localhost', () => ({ ...good(), host: `localhost:${app.port}` })],
  ['no Host', () => ({ ...good(), host: null })],
];
for (const [what, request] of refused) {
  test(`the socket is refused with ${what}`, async () => {
    assert.deepEqual(await rawRequest(upgrade(request())), { status: 'HTTP/1.1 403 Forbidden', length: 0 });
  });
}

test('a plain HTTP request to /ipc is refused', async () => {
  const { target, host, origin } = good();
  const answer = await rawRequest([`GET ${target} HTTP/1.1`, `Host: ${host}`, `Origin: ${origin}`]);
  assert.deepEqual(answer, { status: 'HTTP/1.1 403 Forbidden', length: 0 });
});

test('the page is not served under a rebound name', async () => {
  const answer = await rawRequest(['GET / HTTP/1.1', `Host: evil.example:${app.port}`]);
  assert.deepEqual(answer, { status: 'HTTP/1.1 403 Forbidden', length: 0 });
  assert.equal((await rawRequest(['GET / HTTP/1.1', `Host: 127.0.0.1:${app.port}`])).status, 'HTTP/1.1 200 OK');
});

function openClient() {
  const { target, origin } = good();
  const socket = new WebSocket(`ws://127.0.0.1:${app.port}${target}`, { origin });
  const replies = [];
  const waiting = [];
  socket.on('message', (data) => {
    replies.push(JSON.parse(data.toString()));
    for (const w of waiting.splice(0)) w();
  });
  const next = async (matches) => {
    for (;;) {
      const found = replies.find(matches);
      if (found) return found;
      await new Promise((r) => waiting.push(r));
    }
  };
  return { socket, next, opened: new Promise((r, j) => socket.once('open', r).once('error', j)) };
}

test('malformed JSON is answered with an error and the connection goes on', async () => {
  const client = openClient();
  await client.opened;
  client.socket.send('{broken');
  assert.deepEqual(await client.next((m) => m.id === null), { id: null, err: 'malformed message: not valid JSON' });
  client.socket.send(JSON.stringify({ id: 1, op: 'app.version', args: {} }));
  assert.deepEqual(await client.next((m) => m.id === 1), { id: 1, ok: '0.1.7' });
  client.socket.close();
});

test('an oversized message closes that connection only; the app goes on', async () => {
  const client = openClient();
  await client.opened;
  const closed = new Promise((r) => client.socket.once('close', (code) => r(code)));
  client.socket.send('x'.repeat(16 * 1024 * 1024 + 1));
  // The bridge answers "message too big" (1009) as soon as the frame header names the length; the client may
  // still be writing then, and the reset of the unread rest can arrive first (1006).
  assert.ok([1009, 1006].includes(await closed));
  assert.ok(app.alive());
  const fresh = openClient();
  await fresh.opened;
  fresh.socket.send(JSON.stringify({ id: 2, cmd: 'list_hid_devices', args: {} }));
  const reply = await fresh.next((m) => m.id === 2);
  assert.ok(reply.ok.some((d) => d.path === 'virtual:pedal'));
  fresh.socket.close();
});

function uploadHead({
  method = 'POST',
  token = app.token,
  host = '127.0.0.1',
  origin = `http://127.0.0.1:${app.port}`,
  length,
  extra = [],
}) {
  const lines = [`${method} /upload?token=${token}&name=huge.wav HTTP/1.1`, `Host: ${host}:${app.port}`];
  if (origin !== null) lines.push(`Origin: ${origin}`);
  lines.push(`Content-Length: ${length}`, ...extra);
  return lines;
}

const someBytes = Buffer.alloc(64 * 1024, 0x5a);

const refusedUploads = [
  ['without the token', { token: '', length: someBytes.length }],
  ['with a wrong token', { token: 'ab'.repeat(32), length: someBytes.length }],
  ['from a foreign Origin', { origin: 'http://evil.example', length: someBytes.length }],
  ['without an Origin', { origin: null, length: someBytes.length }],
  ['under a rebound Host', { host: 'evil.example', length: someBytes.length }],
  [
    'as a CORS preflight',
    {
      method: 'OPTIONS',
      origin: 'http://evil.example',
      length: 0,
      extra: ['Access-Control-Request-Method: POST', 'Access-Control-Request-Headers: content-type'],
    },
  ],
];
for (const [what, head] of refusedUploads) {
  test(`an upload ${what} is refused and stores nothing`, async () => {
    const answer = await rawExchange(uploadHead(head), head.length ? someBytes : '');
    assert.deepEqual({ status: answer.status, body: answer.body }, { status: 'HTTP/1.1 403 Forbidden', body: '' });
    assert.doesNotMatch(answer.head, /access-control-allow/i);
    assert.deepEqual(stagedFiles(), []);
  });
}

test('an upload past 1 GiB is refused with its text before its bytes are stored', async () => {
  // The head announces the size; the answer comes while the body is still on its way.
  const answer = await rawExchange(uploadHead({ length: 1024 ** 3 + 1 }), someBytes);
  assert.equal(answer.status, 'HTTP/1.1 413 Payload Too Large');
  assert.equal(answer.body, '"huge.wav" is too large to upload (1073741825 bytes, at most 1073741824)');
  assert.deepEqual(stagedFiles(), []);
  assert.ok(app.alive());
});
