// The challenge server: Parse Server on PostgreSQL, on loopback. Started by scripts/server.sh with a
// config file (written by that script, readable only by its owner):
//   { "port", "databaseURI", "appId", "masterKeyFile", "allowOrigin", "accessLog", "logsFolder",
//     "cacheSeconds", "workers" }
// With more than one worker, a primary process forks them on the one port; the first worker (the leader)
// sets the schema up and alone publishes the daily challenge.
'use strict';

const cluster = require('cluster');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const schema = require('./schema.js');
const challenge = require('./cloud/challenge.js');
const { replyCache } = require('./reply_cache.js');

const HOST = process.env.TARROW_SERVER_HOST || '127.0.0.1';

function readConfig() {
  const file = process.argv[2];
  if (!file) throw new Error('usage: node index.js CONFIG.json');
  const config = JSON.parse(fs.readFileSync(file, 'utf8'));
  config.masterKey = fs.readFileSync(config.masterKeyFile, 'utf8').trim();
  if (config.masterKey.length < 32) throw new Error('the master key is too short');
  return config;
}

function sameSecret(given, secret) {
  if (typeof given !== 'string') return false;
  const a = Buffer.from(given);
  const b = Buffer.from(secret);
  return a.length === b.length && crypto.timingSafeEqual(a, b);
}

// Everything but reading needs the master key. Parse's own permissions refuse public writes too; this
// keeps every write route (files, events, functions, batches) closed even where a class allows more.
function readOnlyGate(masterKey, onWrite) {
  return (req, res, next) => {
    if (req.method === 'GET' || req.method === 'HEAD' || req.method === 'OPTIONS') return next();
    if (sameSecret(req.get('X-Parse-Master-Key'), masterKey)) {
      // Whatever the write changes is read afresh from now on.
      res.on('finish', onWrite);
      onWrite();
      return next();
    }
    res.status(403).json({ code: 119, error: 'This server is read-only.' });
  };
}

function accessLog(file) {
  const out = fs.createWriteStream(file, { flags: 'a', mode: 0o600 });
  return (req, res, next) => {
    out.write(`${req.method} ${req.originalUrl}\n`);
    next();
  };
}

async function publishToday(Parse, cache) {
  try {
    const objects = await challenge.publish(Parse, challenge.dayOf(), false);
    cache.clear();
    if (!objects.length) console.log('no challenge published: fewer than three games hold deals');
  } catch (e) {
    console.error(`publishing the day's challenge failed: ${e.message}`);
  }
}

function scheduleMidnight(Parse, cache) {
  const timer = setTimeout(async () => {
    await publishToday(Parse, cache);
    scheduleMidnight(Parse, cache);
  }, challenge.msToNextUtcMidnight());
  timer.unref();
}

// Every worker's cache is emptied when any of them passes a write.
function tellWorkersToClear() {
  for (const w of Object.values(cluster.workers)) w.send('clear');
}

function primary(count) {
  let stopping = false;
  const fork = (leader) => {
    const w = cluster.fork({ TARROW_LEADER: leader ? '1' : '0' });
    w.leader = leader;
    w.on('message', (m) => m === 'clear' && tellWorkersToClear());
    return w;
  };
  const first = fork(true);
  first.once('listening', () => {
    for (let i = 1; i < count; i++) fork(false);
  });
  cluster.on('exit', (w, code) => {
    if (stopping) {
      if (Object.keys(cluster.workers).length === 0) process.exit(0);
      return;
    }
    console.error(`a worker stopped (${code}); starting another`);
    fork(w.leader);
  });
  const stop = () => {
    stopping = true;
    for (const w of Object.values(cluster.workers)) w.process.kill('SIGTERM');
    setTimeout(() => process.exit(0), 5000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

async function main() {
  const config = readConfig();
  const workers = Math.max(1, Math.min(64, Number(config.workers) || 1));
  if (workers > 1 && cluster.isPrimary) return primary(workers);
  const leader = !cluster.isWorker || process.env.TARROW_LEADER === '1';
  const serverURL = `http://127.0.0.1:${config.port}/parse`;
  const server = new ParseServer({
    databaseURI: config.databaseURI,
    appId: config.appId,
    masterKey: config.masterKey,
    masterKeyIps: ['127.0.0.1', '::1'],
    serverURL,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    allowClientClassCreation: false,
    enableAnonymousUsers: false,
    fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false },
    allowOrigin: config.allowOrigin,
    schema: { definitions: schema.definitions(), lockSchemas: true, strict: true },
    logLevel: 'warn',
    logsFolder: config.logsFolder,
    allowAggregationForReadOnlyMasterKey: false,
    maxLimit: 100,
  });
  await server.start();

  const cache = replyCache({ seconds: config.cacheSeconds ?? 5, dayOf: () => challenge.dayOf() });
  const app = express();
  app.disable('x-powered-by');
  app.disable('etag');
  if (config.accessLog) app.use(accessLog(config.accessLog));
  const onWrite = () => {
    cache.clear();
    if (cluster.isWorker) process.send('clear');
  };
  if (cluster.isWorker) process.on('message', (m) => m === 'clear' && cache.clear());
  app.use('/parse', readOnlyGate(config.masterKey, onWrite), cache.middleware, server.app);
  const listener = http.createServer(app);
  listener.keepAliveTimeout = 65000;
  await new Promise((resolve, reject) => {
    listener.once('error', reject);
    listener.listen(config.port, HOST, resolve);
  });
  if (leader) console.log(`listening on http://${HOST}:${config.port}`);

  if (leader) {
    await publishToday(global.Parse, cache);
    scheduleMidnight(global.Parse, cache);
  }

  const stop = () => {
    listener.close();
    server.handleShutdown().finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((e) => {
  console.error(`the challenge server could not start: ${e.stack || e.message}`);
  process.exit(1);
});
