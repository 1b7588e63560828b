import { TitledPage } from '../../app/components/PageFrame';

export function StaffManagement() {
  return <TitledPage title="Personnel" />;
}
