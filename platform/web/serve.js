// Serves the built page (build-web/site) on 127.0.0.1 and nowhere else, on the port asked for
// or a free one; used by "./run --web" and by the browser test.
//
//   node platform/web/serve.js SITE_DIR [PORT]
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Resolves to the listening server; only files under `siteDir` are ever read.
function serve(siteDir, port = 0) {
  const root = path.resolve(siteDir);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir || !fs.existsSync(path.join(siteDir, 'index.html'))) {
    console.error('serve: usage: node serve.js SITE_DIR [PORT] (SITE_DIR holds the built page)');
    process.exit(2);
  }
  serve(siteDir, Number(port) || 0).then(
    (server) => {
      console.log(`serve: the game is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
    },
    (error) => {
      console.error(`serve: cannot listen on 127.0.0.1: ${error.message}`);
      process.exit(1);
    },
  );
}
