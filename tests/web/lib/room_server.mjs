// keppu --serve for one test, at a free port on 127.0.0.1, serving root
// with every room's clock at a fixed time of day; its log kept for a fault.
import { spawn } from 'node:child_process';

export function roomServerStarter(keppu, fixedTime) {
  return async (root) => {
    const server = spawn(keppu, ['--serve', '--port', '0', '--site', root, '--fixed-time', String(fixedTime)],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', log = '';
    server.stdout.on('data', (chunk) => { out += chunk; });
    server.stderr.on('data', (chunk) => { log = (log + chunk).slice(-20000); });
    process.on('exit', () => { if (server.exitCode === null) server.kill('SIGKILL'); });
    const address = /http:\/\/127\.0\.0\.1:(\d+)\//;
    for (let i = 0; !address.test(out); ++i) {
      if (server.exitCode !== null || i > 3000) throw new Error(`the server did not start: ${out}${log}`);
      await new Promise((r) => setTimeout(r, 10));
    }
    const [url, port] = address.exec(out);
    return { url, port: Number(port), log: () => log, close: () => server.kill('SIGTERM') };
  };
}
