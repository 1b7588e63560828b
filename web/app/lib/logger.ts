type Level = 'info' | 'warn' | 'error' | 'debug';

const PREFIX: Record<Level, string> = {
  info: '[INFO] ',
  warn: '[WARN] ',
  error: '[ERROR] ',
  debug: '[DEBUG] ',
};

export class Logger {
  constructor(public isDevelopment: boolean) {}

  private write(level: Level, message: string, data?: unknown): void {
    if (!this.isDevelopment) return;
    const line = PREFIX[level] + message;
    const extra = data === undefined ? '' : data;
    switch (level) {
      case 'info':
        console.log(line, extra);
        break;
      case 'warn':
        console.warn(line, extra);
        break;
      case 'error':
        console.error(line, extra);
        break;
      case 'debug':
        console.debug(line, extra);
        break;
    }
  }

  info(message: string, data?: unknown): void {
    this.write('info', message, data);
  }
  warn(message: string, data?: unknown): void {
    this.write('warn', message, data);
  }
  error(message: string, data?: unknown): void {
    this.write('error', message, data);
  }
  debug(message: string, data?: unknown): void {
    this.write('debug', message, data);
  }
}

/** Shared logger; production builds write nothing through it. */
export const logger = new Logger(import.meta.env.DEV);
