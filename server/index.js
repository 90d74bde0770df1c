// The challenge server: Parse Server on PostgreSQL, on loopback. Started by scripts/server.sh with a
// config file (written by that script, readable only by its owner):
//   { "port", "databaseURI", "appId", "masterKeyFile", "allowOrigin", "accessLog", "logsFolder" }
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const schema = require('./schema.js');
const challenge = require('./cloud/challenge.js');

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
function readOnlyGate(masterKey) {
  return (req, res, next) => {
    if (req.method === 'GET' || req.method === 'HEAD' || req.method === 'OPTIONS') return next();
    if (sameSecret(req.get('X-Parse-Master-Key'), masterKey)) return next();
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

function msToNextUtcMidnight(now = new Date()) {
  const next = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate() + 1, 0, 0, 1);
  return next - now.getTime();
}

async function publishToday(Parse) {
  try {
    const objects = await challenge.publish(Parse, challenge.dayOf(), false);
    if (!objects.length) console.log('no challenge published: fewer than three games hold deals');
  } catch (e) {
    console.error(`publishing the day's challenge failed: ${e.message}`);
  }
}

function scheduleMidnight(Parse) {
  const timer = setTimeout(async () => {
    await publishToday(Parse);
    scheduleMidnight(Parse);
  }, msToNextUtcMidnight());
  timer.unref();
}

async function main() {
  const config = readConfig();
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

  const app = express();
  app.disable('x-powered-by');
  if (config.accessLog) app.use(accessLog(config.accessLog));
  app.use('/parse', readOnlyGate(config.masterKey), server.app);
  const listener = http.createServer(app);
  listener.keepAliveTimeout = 65000;
  await new Promise((resolve, reject) => {
    listener.once('error', reject);
    listener.listen(config.port, HOST, resolve);
  });
  console.log(`listening on http://${HOST}:${config.port}`);

  await publishToday(global.Parse);
  scheduleMidnight(global.Parse);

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
