import { guardDocuments } from '../../../app/graphql/operations/documentGuard';
import * as subjectOperations from './subjectOperations';
import recorded from './subjectOperations.documents.snap?raw';

guardDocuments(
  { 'web/structure/subjects/api/subjectOperations.ts': subjectOperations },
  './subjectOperations.documents.snap',
  recorded,
);
