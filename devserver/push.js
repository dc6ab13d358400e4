'use strict';
// Push channel: a Socket.IO server on the game API's port under "/push/socket.io/". Each
// connection gets a registration token ("registered"); "subscribe" {topic} joins a topic, and
// POST /push/send {topic, title, body} (a developer's request) delivers "push" {title, body} to
// every subscriber of the topic.

const crypto = require('crypto');
const { Server } = require('socket.io');

const PATH = '/push/socket.io/';
const text = (v, max) => (typeof v === 'string' ? v.slice(0, max) : '');

function attachPush(httpServer) {
  const io = new Server(httpServer, { path: PATH, serveClient: false, maxHttpBufferSize: 4096 });
  io.on('connection', (socket) => {
    socket.emit('registered', { token: crypto.randomBytes(16).toString('hex') });
    socket.on('subscribe', (message) => {
      const topic = text(message && message.topic, 64);
      if (topic) socket.join(`topic:${topic}`);
    });
  });
  return {
    // Delivers to the topic's subscribers; the number reached.
    send(topic, title, body) {
      const room = `topic:${text(topic, 64)}`;
      io.to(room).emit('push', { title: text(title, 200), body: text(body, 500) });
      return io.sockets.adapter.rooms.get(room)?.size || 0;
    },
    close: () => io.close(),
  };
}

module.exports = { attachPush, PUSH_PATH: PATH };
