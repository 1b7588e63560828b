import type { PageSize } from './PdfPages';

export const ZOOM_STEP = 0.25;
export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 3;

export const zoomIn = (zoom: number) => Math.min(ZOOM_MAX, zoom + ZOOM_STEP);
export const zoomOut = (zoom: number) => Math.max(ZOOM_MIN, zoom - ZOOM_STEP);
export const rotate = (degrees: number) => (degrees + 90) % 360;

/** How the viewer shows an opened file. */
export interface ViewerState {
  numPages: number;
  currentPage: number;
  zoom: number;
  rotation: number;
  fullscreen: boolean;
  view: 'single' | 'thumbnails';
  // While a page turns, the old page fades out and its size keeps the place.
  pageChanging: boolean;
  pageVisible: boolean;
  pendingPage: number | null;
  pageSize: PageSize | null;
  previousPageSize: PageSize | null;
}

export const INITIAL_VIEWER_STATE: ViewerState = {
  numPages: 0,
  currentPage: 1,
  zoom: 1,
  rotation: 0,
  fullscreen: false,
  view: 'single',
  pageChanging: false,
  pageVisible: true,
  pendingPage: null,
  pageSize: null,
  previousPageSize: null,
};

export type ViewerAction =
  | { type: 'pagesCounted'; numPages: number }
  | { type: 'turnStarted'; page: number }
  | { type: 'pageSet'; page: number }
  | { type: 'pageRendered'; size: PageSize }
  | { type: 'pageShown' }
  | { type: 'zoomedIn' }
  | { type: 'zoomedOut' }
  | { type: 'zoomReset' }
  | { type: 'rotated' }
  | { type: 'fullscreenToggled' }
  | { type: 'viewToggled' }
  | { type: 'singleShown' };

/** Whether the viewer can turn to page `n` now. */
export function canTurnTo(state: Pick<ViewerState, 'numPages' | 'currentPage'>, n: number): boolean {
  return Number.isInteger(n) && n >= 1 && n <= state.numPages && n !== state.currentPage;
}

export function viewerReducer(state: ViewerState, action: ViewerAction): ViewerState {
  switch (action.type) {
    case 'pagesCounted':
      return { ...state, numPages: action.numPages };
    case 'turnStarted':
      return {
        ...state,
        pageVisible: false,
        pageChanging: true,
        pendingPage: action.page,
        previousPageSize: state.pageSize,
      };
    case 'pageSet':
      return { ...state, currentPage: action.page };
    case 'pageRendered':
      return { ...state, pageSize: action.size, previousPageSize: action.size };
    case 'pageShown':
      return { ...state, pageChanging: false, pendingPage: null, pageVisible: true };
    case 'zoomedIn':
      return { ...state, zoom: zoomIn(state.zoom) };
    case 'zoomedOut':
      return { ...state, zoom: zoomOut(state.zoom) };
    case 'zoomReset':
      return { ...state, zoom: 1 };
    case 'rotated':
      return { ...state, rotation: rotate(state.rotation) };
    case 'fullscreenToggled':
      return { ...state, fullscreen: !state.fullscreen };
    case 'viewToggled':
      return { ...state, view: state.view === 'single' ? 'thumbnails' : 'single' };
    case 'singleShown':
      return { ...state, view: 'single' };
  }
}
