import { guardDocuments } from './documentGuard';
import * as calendar from './calendar';
import * as classes from './classes';
import * as fragments from './fragments';
import * as people from './people';
import * as refresh from './refresh';
import * as school from './school';
import * as session from './session';
import recorded from './sharedDocuments.documents.snap?raw';

guardDocuments(
  {
    'web/app/graphql/operations/calendar.ts': calendar,
    'web/app/graphql/operations/classes.ts': classes,
    'web/app/graphql/operations/fragments.ts': fragments,
    'web/app/graphql/operations/people.ts': people,
    'web/app/graphql/operations/refresh.ts': refresh,
    'web/app/graphql/operations/school.ts': school,
    'web/app/graphql/operations/session.ts': session,
  },
  './sharedDocuments.documents.snap',
  recorded,
  { 'web/app/graphql/operations/classes.ts GET_CLASSES': 'the roster pupils are kept inside their class' },
);
