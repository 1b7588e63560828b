import { guardDocuments } from '../../../app/graphql/operations/documentGuard';
import * as calendarOperations from './calendarOperations';
import recorded from './calendarOperations.documents.snap?raw';

guardDocuments(
  { 'web/structure/calendar/api/calendarOperations.ts': calendarOperations },
  './calendarOperations.documents.snap',
  recorded,
);
