import { guardDocuments } from '../../app/graphql/operations/documentGuard';
import * as classOperations from './classOperations';
import recorded from './classOperations.documents.snap?raw';

guardDocuments(
  { 'web/structure/api/classOperations.ts': classOperations },
  './classOperations.documents.snap',
  recorded,
);
