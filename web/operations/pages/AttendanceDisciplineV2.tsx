import { TitledPage } from '../../app/components/PageFrame';

export function AttendanceDisciplineV2() {
  return <TitledPage title="Présences & Discipline" />;
}
