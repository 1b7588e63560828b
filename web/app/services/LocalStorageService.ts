const PROBE_KEY = '__storage_test__';

/** Guarded access to local storage: never throws, answers null or false instead. */
export class LocalStorageServiceImpl {
  isAvailable(): boolean {
    try {
      window.localStorage.setItem(PROBE_KEY, PROBE_KEY);
      window.localStorage.removeItem(PROBE_KEY);
      return true;
    } catch {
      return false;
    }
  }

  getItem<T = unknown>(key: string): T | string | null {
    if (!this.isAvailable()) {
      console.warn('localStorage is not available');
      return null;
    }
    try {
      const raw = window.localStorage.getItem(key);
      if (raw === null || raw === '') return null;
      try {
        return JSON.parse(raw) as T;
      } catch {
        return raw;
      }
    } catch (error) {
      console.error(`Error reading from localStorage (${key})`, error);
      return null;
    }
  }

  setItem(key: string, value: unknown): boolean {
    if (!this.isAvailable()) {
      console.warn('localStorage is not available');
      return false;
    }
    try {
      window.localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
      return true;
    } catch (error) {
      console.error(`Error writing to localStorage (${key})`, error);
      return false;
    }
  }

  removeItem(key: string): boolean {
    if (!this.isAvailable()) return false;
    try {
      window.localStorage.removeItem(key);
      return true;
    } catch (error) {
      console.error(`Error removing from localStorage (${key})`, error);
      return false;
    }
  }
}

export const LocalStorageService = new LocalStorageServiceImpl();
