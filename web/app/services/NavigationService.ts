export type NavigateCallback = (path: string) => void;

/** Lets code outside the component tree change the page through the router. */
export class NavigationServiceImpl {
  navigateCallback: NavigateCallback | null = null;

  setNavigateCallback(callback: NavigateCallback | null): void {
    this.navigateCallback = callback;
  }

  navigate(path: string): void {
    if (this.navigateCallback) {
      this.navigateCallback(path);
      return;
    }
    console.warn('Navigation callback not set, falling back to window.location');
    window.location.assign(path);
  }

  redirectToLogin(): void {
    this.navigate('/login');
  }

  redirectToDashboard(): void {
    this.navigate('/dashboard');
  }
}

export const NavigationService = new NavigationServiceImpl();
