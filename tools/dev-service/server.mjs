import { createDevService, listenOnLoopback } from './service.mjs';

const port = Number.parseInt(process.env.PORT ?? '3000', 10);
if (!Number.isInteger(port) || port <= 0 || port > 65535) {
  console.error(`Invalid PORT: ${process.env.PORT}`);
  process.exit(1);
}

const extraOrigins = (process.env.DEV_SERVICE_ALLOWED_ORIGINS ?? '')
  .split(',')
  .map((o) => o.trim())
  .filter(Boolean);
const ttl = Number.parseInt(process.env.DEV_SERVICE_ACCESS_TTL_SECONDS ?? '', 10);

const { handler } = createDevService({
  secret: process.env.DEV_SERVICE_JWT_SECRET,
  allowedOrigins: extraOrigins,
  accessTokenTtlSeconds: Number.isInteger(ttl) && ttl > 0 ? ttl : undefined,
});

const servers = await listenOnLoopback(handler, port);
console.log(`dev-service: http://localhost:${port}/graphql (control: /__test/)`);

const stop = () => {
  for (const server of servers) server.close();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
